#pragma once
// The environment settings sheet as the end-to-end tests use it: its pages
// by their tabs, the edits of a page, OK and Cancel.

#include "rk_driver.h"

#include <string>
#include <string_view>
#include <vector>

namespace NdE2e {

class Sheet {
public:
    static constexpr const char* kTitle = "環境設定";

    explicit Sheet(RkDriver::Window window) : window_(window) {}

    static Sheet WaitFor(const RkDriver::Session& session, int timeout = RkDriver::kTimeout);
    // Opens the sheet from the main window's menu.
    static Sheet Open(const RkDriver::Session& session, const RkDriver::Window& main);
    // A dialog of the program with this title.
    static RkDriver::Match Match(std::string text) { return {.className = "#32770", .text = std::move(text)}; }

    RkDriver::Window GetWindow() const { return window_; }
    std::vector<std::string> TabCaptions() const;
    // Clicks the page's tab and returns the page shown.
    RkDriver::Window ShowPage(std::string_view caption) const;
    RkDriver::Window CurrentPage() const;

    // Confirms the sheet and waits until the settings have been written.
    void Ok() const;
    void Cancel() const;

private:
    RkDriver::TabControl Tabs() const;
    void PressAndWait(int id) const;

    RkDriver::Window window_;
};

std::vector<RkDriver::Window> Edits(const RkDriver::Window& page);
std::vector<std::string> EditTexts(const RkDriver::Window& page);

}  // namespace NdE2e
