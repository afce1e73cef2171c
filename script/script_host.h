#pragma once
// What a script machine needs of the window that owns it: the core object,
// the three output boxes and a way to ask the user for input. The main frame
// implements it; tests implement it with sinks.

#include <string>

namespace NemvoDeveloper {

class Developer;

// An output box: "コンパイル結果", "実行ファイル出力" or "外部プログラム出力".
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Line breaks written as LF or CR LF arrive as CR LF.
    virtual void AppendText(const std::string& text) = 0;
    virtual void Clear() = 0;
};

class ScriptHost {
public:
    enum OutputIndex { kCompileResult = 0, kTargetOutput = 1, kExternalProgramOutput = 2 };

    virtual ~ScriptHost() = default;
    virtual Developer& GetDeveloper() = 0;
    virtual OutputSink& GetOutputEdit(int index) = 0;
    // Shows the user-input dialog with the prompt as its caption and returns
    // what was entered.
    virtual std::string AskUserInput(const std::string& prompt) = 0;
};

}  // namespace NemvoDeveloper
