/*
 * Defines options on a Parser, splits a command line into arguments, parses them into operands and
 * per-option results, and converts operand strings to int or double. Parse rebuilds its lookup
 * table from the defined options on each call and records in each Option's result what was
 * specified. It reports each failure as an exception whose debug text lists the values involved.
 */
#include "rk_command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>

namespace RkCommandLine {

namespace {

std::string Field(const char* label, const std::string& value)
{
    // For example, Field("option", "o") gives " ; option : o"; each debug text below appends one
    // such field per value.
    return std::string(" ; ") + label + " : " + value;
}

template <typename T>
std::string Format(T number)
{
    std::ostringstream stream;
    stream << number;
    return stream.str();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::string OptionStringException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + Field("option", GetOptionString());
}

std::string UnknownOptionSpecifiedException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + Field("specified string", specifiedString_);
}

std::string OperandTypeException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + Field("option", GetOptionString()) + Field("operand", GetOperandString()) +
           Field("require type", requireType_);
}

template <typename T>
std::string OperandRangeException<T>::GetDebugText() const
{
    return RkClassName(typeid(*this)) + Field("option", GetOptionString()) + Field("operand", GetOperandString()) +
           Field("max", Format(max_)) + Field("min", Format(min_));
}

// Both instantiations are made here because the member is defined only in this file.
template class OperandRangeException<int>;
template class OperandRangeException<double>;

Option* Parser::DefineOption(const std::string& name, unsigned argumentCount, bool allowDuplicatedSpecify,
                             bool allowMinus, bool indispensable)
{
    options_.push_back(std::make_shared<Option>(name, argumentCount, allowDuplicatedSpecify, allowMinus,
                                                indispensable));
    // The Parser keeps ownership; the pointer stays valid as the vector grows because it points to
    // the shared object, not to the vector element.
    return options_.back().get();
}

Option* Parser::DefineSwitchOption(const std::string& name, bool allowDuplicatedSpecify, bool allowMinus,
                                   bool indispensable)
{
    return DefineOption(name, 0, allowDuplicatedSpecify, allowMinus, indispensable);
}

Option* Parser::DefineArgumentOption(const std::string& name, bool allowDuplicatedSpecify, bool allowMinus,
                                     bool indispensable)
{
    return DefineOption(name, 1, allowDuplicatedSpecify, allowMinus, indispensable);
}

std::vector<std::string> Parser::Parse(int argumentCount, const char* const* arguments)
{
    // Every element, the first included, is examined as an option or an operand.
    return Parse(std::vector<std::string>(arguments, arguments + argumentCount));
}

std::vector<std::string> Parser::Parse(const std::string& commandLine)
{
    return Parse(SplitCommandLine(commandLine));
}

std::vector<std::string> Parser::Parse(const std::vector<std::string>& arguments)
{
    std::map<std::string, Option*> table;
    const auto enter = [&table](const std::string& text, Option* option) {
        // A string entered twice, whether by one option or by two, throws before any argument is
        // read.
        if (!table.emplace(text, option).second) {
            throw OptionDuplicateDefinitionException(text);
        }
    };
    for (const std::shared_ptr<Option>& option : options_) {
        for (const std::string& text : option->optionStrings_) {
            enter(text, option.get());
            if (option->allowMinus_) {
                // With allowMinus the string is also entered with a trailing "-", so "-O-" finds
                // the same option as "-O" and sets minus_.
                enter(text + "-", option.get());
            }
        }
    }

    std::vector<std::string> operands;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument, or one not starting with '-', is an operand; a lone "-" looks up the
        // empty string.
        if (argument.empty() || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        const std::string text = argument.substr(1);
        const auto found = table.find(text);
        if (found == table.end()) {
            throw UnknownOptionSpecifiedException(argument);
        }
        Option& option = *found->second;
        OptionResult& result = option.result_;
        if (!option.allowDuplicatedSpecify_ && result.specified_) {
            throw OptionDuplicatedSpecifyException(text);
        }
        result.specified_ = true;
        result.minus_ = !text.empty() && text.back() == '-';
        // An option allowed to repeat keeps only the arguments of its last occurrence.
        result.arguments_.clear();
        for (unsigned n = 0; n < option.argumentCount_; ++n) {
            // A following argument that starts with '-' counts as missing, so an option's argument
            // can never begin with '-'.
            if (i + 1 >= arguments.size() || (!arguments[i + 1].empty() && arguments[i + 1][0] == '-')) {
                throw OperandCountException(text);
            }
            result.arguments_.push_back(arguments[++i]);
        }
    }

    for (const auto& [text, option] : table) {
        // This check runs after all arguments are read, so an indispensable option may appear
        // anywhere.
        if (option->indispensable_ && !option->result_.specified_) {
            throw IndispensableOptionIsNoneException(option->name_);
        }
    }
    return operands;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    // Between skips the blanks that follow a separator, so several blanks make a single break.
    enum class State { Normal, Quoted, Between };
    std::vector<std::string> arguments;
    std::string current;
    State state = State::Normal;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (state == State::Between) {
            if (IsBlank(c)) {
                continue;
            }
            state = State::Normal;
        }
        // Tracing a "b c" \"d: a ends at the first blank, the quotes toggle Quoted so the inner
        // blank is kept, and \" adds a literal quote, giving a, b c and "d.
        if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            current += '"';
            ++i;
        } else if (c == '"') {
            state = state == State::Quoted ? State::Normal : State::Quoted;
        } else if (state == State::Normal && IsBlank(c)) {
            arguments.push_back(current);
            current.clear();
            state = State::Between;
        } else {
            current += c;
        }
    }
    // Text left after the last character becomes the final argument.
    if (!current.empty()) {
        arguments.push_back(current);
    }
    return arguments;
}

template <>
int ConvertOperand<int>(const Option& option, const std::string& operand, int min, int max)
{
    char* end = nullptr;
    errno = 0;
    // Parsing is in base 10 and the end pointer must reach the end, so "12x" fails as a type
    // error, while "5" with the range 1 to 3 fails as a range error.
    const long value = std::strtol(operand.c_str(), &end, 10);
    if (operand.empty() || end != operand.c_str() + operand.size() || errno == ERANGE || value < INT_MIN ||
        value > INT_MAX) {
        throw OperandTypeException(option.GetName(), operand, "int");
    }
    if (value < min || value > max) {
        throw OperandRangeException<int>(option.GetName(), operand, min, max);
    }
    return static_cast<int>(value);
}

template <>
double ConvertOperand<double>(const Option& option, const std::string& operand, double min, double max)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(operand.c_str(), &end);
    // An overflow such as "1e400" sets ERANGE and is reported as a type error.
    if (operand.empty() || end != operand.c_str() + operand.size() || errno == ERANGE) {
        throw OperandTypeException(option.GetName(), operand, "double");
    }
    if (value < min || value > max) {
        throw OperandRangeException<double>(option.GetName(), operand, min, max);
    }
    return value;
}

}  // namespace RkCommandLine
