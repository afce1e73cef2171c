/*
 * Declares the parser's types and how they connect. A Parser keeps every Option it defines. Each
 * Option holds its settings, the strings that name it, and an OptionResult. Parser is a friend of
 * both Option and OptionResult, so it is the only class that can write a result, and callers can
 * only read it. Each failure is thrown as a subclass of Exception that carries the text it
 * concerns: the option string, the operand, the required type or the allowed range.
 */
#pragma once
// A small command-line library: options are declared on a parser, one
// command-line string is split into arguments, and the parse separates the
// options (with their arguments) from the operands.

#include "rk_exception.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace RkCommandLine {

// The common base of this library's errors, so a caller can catch every parse failure with one
// handler and still reach RkException's debug text.
class Exception : public RkException {};

// A mix-in that gives an exception the option string it concerns. OperandTypeException and
// OperandRangeException combine it with WithOperandString.
class WithOptionString {
public:
    explicit WithOptionString(std::string optionString) : optionString_(std::move(optionString)) {}
    const std::string& GetOptionString() const { return optionString_; }

private:
    std::string optionString_;
};

class WithOperandString {
public:
    explicit WithOperandString(std::string operandString) : operandString_(std::move(operandString)) {}
    const std::string& GetOperandString() const { return operandString_; }

private:
    std::string operandString_;
};

// The exceptions that carry only an option string differ by class alone.
class OptionStringException : public Exception, public WithOptionString {
public:
    using WithOptionString::WithOptionString;
    std::string GetDebugText() const override;
};

class OptionDuplicateDefinitionException : public OptionStringException {
    using OptionStringException::OptionStringException;
};

class OptionDuplicatedSpecifyException : public OptionStringException {
    using OptionStringException::OptionStringException;
};

class OperandCountException : public OptionStringException {
    using OptionStringException::OptionStringException;
};

class IndispensableOptionIsNoneException : public OptionStringException {
    using OptionStringException::OptionStringException;
};

// Carries the text exactly as it was given, not an option string, because that text names no
// defined option.
class UnknownOptionSpecifiedException : public Exception {
public:
    explicit UnknownOptionSpecifiedException(std::string specifiedString)
        : specifiedString_(std::move(specifiedString)) {}
    const std::string& GetSpecifiedString() const { return specifiedString_; }
    std::string GetDebugText() const override;

private:
    std::string specifiedString_;
};

// Carries three strings: the option, the operand that failed to convert, and the name of the type
// that was required.
class OperandTypeException : public Exception, public WithOptionString, public WithOperandString {
public:
    OperandTypeException(std::string optionString, std::string operandString, std::string requireType)
        : WithOptionString(std::move(optionString)), WithOperandString(std::move(operandString)),
          requireType_(std::move(requireType)) {}
    const std::string& GetRequireType() const { return requireType_; }
    std::string GetDebugText() const override;

private:
    std::string requireType_;
};

// Templated so that the bounds keep the type of the conversion that checked them, and callers read
// them back as T.
template <typename T>
class OperandRangeException : public Exception, public WithOptionString, public WithOperandString {
public:
    OperandRangeException(std::string optionString, std::string operandString, T min, T max)
        : WithOptionString(std::move(optionString)), WithOperandString(std::move(operandString)), min_(min),
          max_(max) {}
    T GetMin() const { return min_; }
    T GetMax() const { return max_; }
    std::string GetDebugText() const override;

private:
    T min_;
    T max_;
};

// Before a parse, a result reads as not specified, not minus and with no arguments. Only Parser
// can change these fields.
class OptionResult {
public:
    bool IsSpecified() const { return specified_; }
    bool IsMinus() const { return minus_; }
    const std::vector<std::string>& GetArguments() const { return arguments_; }

private:
    friend class Parser;
    bool specified_ = false;
    bool minus_ = false;
    std::vector<std::string> arguments_;
};

class Option {
public:
    Option(std::string name, unsigned argumentCount, bool allowDuplicatedSpecify, bool allowMinus,
           bool indispensable)
        : name_(std::move(name)), argumentCount_(argumentCount), allowDuplicatedSpecify_(allowDuplicatedSpecify),
          allowMinus_(allowMinus), indispensable_(indispensable) {}

    const std::string& GetName() const { return name_; }
    // The strings are kept in a std::set, so adding the same string twice keeps one copy, and
    // GetOptionStrings lists them in sorted order.
    void AddOptionString(const std::string& optionString) { optionStrings_.insert(optionString); }
    const std::set<std::string>& GetOptionStrings() const { return optionStrings_; }
    unsigned GetArgumentCount() const { return argumentCount_; }
    void SetAllowDuplicatedSpecify(bool allow) { allowDuplicatedSpecify_ = allow; }
    bool GetAllowDuplicatedSpecify() const { return allowDuplicatedSpecify_; }
    void SetAllowMinus(bool allow) { allowMinus_ = allow; }
    bool GetAllowMinus() const { return allowMinus_; }
    void SetIndispensable(bool indispensable) { indispensable_ = indispensable; }
    bool GetIndispensable() const { return indispensable_; }
    // Returns a reference to the result stored inside this Option, so once Parse has run, the
    // reference shows what that parse recorded.
    const OptionResult& GetResult() const { return result_; }

private:
    friend class Parser;
    std::string name_;
    std::set<std::string> optionStrings_;
    unsigned argumentCount_;
    bool allowDuplicatedSpecify_;
    bool allowMinus_;
    bool indispensable_;
    OptionResult result_;
};

class Parser {
public:
    Option* DefineOption(const std::string& name, unsigned argumentCount, bool allowDuplicatedSpecify,
                         bool allowMinus, bool indispensable);
    Option* DefineSwitchOption(const std::string& name, bool allowDuplicatedSpecify, bool allowMinus,
                               bool indispensable);
    Option* DefineArgumentOption(const std::string& name, bool allowDuplicatedSpecify, bool allowMinus,
                                 bool indispensable);

    // Every entry counts, the first one included. Returns the operands.
    std::vector<std::string> Parse(int argumentCount, const char* const* arguments);
    std::vector<std::string> Parse(const std::string& commandLine);
    std::vector<std::string> Parse(const std::vector<std::string>& arguments);

private:
    // Each Option is held through shared_ptr, so its address stays the same when the vector grows
    // and reallocates.
    std::vector<std::shared_ptr<Option>> options_;
};

// Splits one command-line string: blanks separate, double quotes group, and a
// backslash directly before a double quote stands for the quote itself.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The operand as a number within min..max; throws OperandTypeException or
// OperandRangeException naming the option.
template <typename T>
T ConvertOperand(const Option& option, const std::string& operand, T min, T max);

}  // namespace RkCommandLine
