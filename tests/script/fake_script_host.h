/*
 * Stands in for the editor host in script tests. It owns a Developer whose project holds one
 * structure named "Debug", three RecordingSink boxes indexed by the ScriptHost box constants, and
 * a fixed answer returned for every user-input prompt, with each prompt recorded. Tests change the
 * project or settings through GetDeveloper before they build a SquirrelVM, then read back box
 * text, clear counts and prompts.
 */
#pragma once
// A script host for tests: a core object, three recording output boxes and
// scripted answers to the user-input prompt.

#include "developer.h"
#include "rk_string.h"
#include "script_host.h"

#include <string>
#include <vector>

namespace NemvoDeveloper::Test {

class RecordingSink : public OutputSink {
public:
    // Line ends are converted on append, so tests compare against text with \r\n, as in "one\ntwo"
    // read back as "one\r\ntwo".
    void AppendText(const std::string& text) override { text_ += ToCrLf(text); }
    void Clear() override
    {
        text_.clear();
        // Clears are counted, so a test can tell a box that was cleared from one that was never
        // written.
        ++clears_;
    }
    const std::string& Text() const { return text_; }
    int Clears() const { return clears_; }

private:
    std::string text_;
    int clears_ = 0;
};

class FakeScriptHost : public ScriptHost {
public:
    // A project with one structure, which is current.
    explicit FakeScriptHost(const std::string& projectPath = "C:\\work\\demo\\demo.nmp")
        : developer_(Settings("unused.ini"))
    {
        Project& project = developer_.GetProject();
        project.Reset(projectPath);
        project.SetName("Demo");
        auto structure = std::make_shared<Project::Structure>();
        structure->Name = "Debug";
        structure->OutputDirectoryName = "Debug";
        structure->TargetName = "demo.exe";
        project.GetStructures().push_back(structure);
        // Called only after the structure is in the project, so the current structure is the one
        // just added.
        developer_.GetCurrentStructure();
    }

    Developer& GetDeveloper() override { return developer_; }
    OutputSink& GetOutputEdit(int index) override { return boxes_[index]; }
    std::string AskUserInput(const std::string& prompt) override
    {
        prompts_.push_back(prompt);
        return answer_;
    }

    RecordingSink& Box(int index) { return boxes_[index]; }
    void SetAnswer(std::string answer) { answer_ = std::move(answer); }
    const std::vector<std::string>& Prompts() const { return prompts_; }

private:
    Developer developer_;
    RecordingSink boxes_[3];
    std::string answer_;
    std::vector<std::string> prompts_;
};

}  // namespace NemvoDeveloper::Test
