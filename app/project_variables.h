#pragma once
// Translation of project variables ("@@project_name@@", ...) in the texts
// the user configures for running things. One context computes each value
// at most once, so a run that translates several texts asks for user input
// only once.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace NemvoDeveloper {

class Developer;

class ProjectVariables {
public:
    struct Variable {
        const char* name;         // "@@project_name@@"
        const char* description;  // shown by the variable list
    };
    // Every variable, in the order of the variable list.
    static const std::vector<Variable>& GetVariables();

    explicit ProjectVariables(Developer& developer) : developer_(&developer) {}

    // Asks the user for the value of user_input.
    void SetUserInputCallback(std::function<std::string()> callback) { userInput_ = std::move(callback); }
    // The file that "@@file@@" stands for; without one the variable stays.
    void SetFile(const std::string& path);

    std::string Translate(const std::string& text);

private:
    std::string Compute(const std::string& name);

    std::unordered_map<std::string, std::string> cache_;
    Developer* developer_;
    std::function<std::string()> userInput_;
    bool hasFile_ = false;
    std::string file_;
};

}  // namespace NemvoDeveloper
