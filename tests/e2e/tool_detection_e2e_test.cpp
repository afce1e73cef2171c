// The Microsoft tools found by the program itself: a first start on a
// machine with Build Tools and a Windows SDK shows both compiler pages
// filled, the pages' button fills them again, Cancel undoes it, and a
// machine without tools says where they come from.
//
// The machine is a folder of stand-in files that only these tests use:
// the program learns where Program Files and ProgramData are from its
// environment, which the test process hands down to it, so no other test
// ever sees these tools.

#include "nd_e2e_support.h"
#include "nd_settings_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "rk_path.h"
#include "rk_test_support.h"
#include "rk_wide_text.h"

namespace {

using namespace RkDriver;
using namespace NdE2e;

const char* const kFoundLine = "検出: MSVC 14.40.33807、Windows SDK 10.0.22621.0";
const char* const kNothingLine = "見つかりません。Build Tools は visualstudio.microsoft.com から入手できます。";
const char* const kHintLine = "「自動検出」で Build Tools と Windows SDK を探して入力します。";

// A machine of stand-in files in a folder of drive C that only these tests
// use, with the standard folders' environment variables of this process,
// and so of the programs it starts, pointed into it; all undone at the end.
// (Short paths: under Wine an edit shows nothing of a text wider than about
// 4000 pixels, and INCLUDE lists eight folders.)
class FakeMachine {
public:
    FakeMachine()
    {
        Remove();
        for (const auto& [name, folder] : kFolders) {
            wchar_t value[1024] = {};
            const DWORD length = ::GetEnvironmentVariableW(RkToWide(name).c_str(), value, 1024);
            saved_.push_back(length == 0 ? std::nullopt : std::optional<std::wstring>(value));
            RkTest::MakeDirectory(Path(folder));
            ::SetEnvironmentVariableW(RkToWide(name).c_str(), RkToWide(Path(folder)).c_str());
        }
    }
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;
    ~FakeMachine()
    {
        for (size_t i = 0; i < saved_.size(); ++i) {
            ::SetEnvironmentVariableW(RkToWide(kFolders[i].first).c_str(), saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        Remove();
    }

    std::string Path(std::string_view relative) const { return kRoot + ("\\" + std::string(relative)); }

    void AddFile(std::string_view relative, std::string_view contents = {}) const
    {
        const std::string path = Path(relative);
        RkTest::MakeDirectory(GetDirectoryPart(path));
        RkTest::WriteBytes(path, contents);
    }
    void AddFolders(const std::string& parent, std::initializer_list<std::string_view> folders) const
    {
        for (const std::string_view folder : folders) {
            RkTest::MakeDirectory(Path(parent + "\\" + std::string(folder)));
        }
    }

private:
    static constexpr const char* kRoot = "C:\\nd";
    static constexpr std::pair<const char*, const char*> kFolders[] = {
        {"ProgramData", "ProgramData"},
        {"ProgramFiles", "Program Files"},
        {"ProgramFiles(x86)", "Program Files (x86)"},
    };

    // Also what a test that was killed left behind.
    static void Remove()
    {
        std::error_code ignored;
        std::filesystem::remove_all(RkToWide(kRoot), ignored);
    }

    std::vector<std::optional<std::wstring>> saved_;
};

const std::string kStandardBuildTools = "Program Files (x86)\\Microsoft Visual Studio\\2022\\BuildTools";
// Known only from its instance record.
const std::string kCustomBuildTools = "開発\\BuildTools";
const std::string kKits = "Program Files (x86)\\Windows Kits\\10";

void AddToolset(const FakeMachine& machine, const std::string& installation, const std::string& version)
{
    machine.AddFile(installation + "\\VC\\Auxiliary\\Build\\Microsoft.VCToolsVersion.default.txt", version + "\r\n");
    const std::string msvc = installation + "\\VC\\Tools\\MSVC\\" + version;
    for (const char* host : {"Hostx64", "Hostx86"}) {
        for (const char* target : {"x64", "x86"}) {
            for (const char* tool : {"nmake.exe", "cl.exe", "link.exe"}) {
                machine.AddFile(msvc + "\\bin\\" + host + "\\" + target + "\\" + tool);
            }
        }
    }
    machine.AddFolders(msvc, {"include", "ATLMFC\\include", "lib\\x64", "lib\\x86", "ATLMFC\\lib\\x64", "ATLMFC\\lib\\x86"});
    machine.AddFolders(installation, {"VC\\Auxiliary\\VS\\include"});
}

// Build Tools 2022 in their standard folder, a newer toolset in a folder
// of the user's choice with its instance record, and a Windows SDK.
void AddTools(const FakeMachine& machine)
{
    AddToolset(machine, kStandardBuildTools, "14.38.33130");
    AddToolset(machine, kCustomBuildTools, "14.40.33807");
    std::string record = "{\"installationName\":\"VisualStudio/17.10.0\",\"installationPath\":\"";
    for (const char c : machine.Path(kCustomBuildTools)) {
        record += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    record += "\",\"launchable\":true}";
    // Records are UTF-8.
    const std::wstring wide = RkToWide(record);
    std::string utf8(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                               nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    machine.AddFile("ProgramData\\Microsoft\\VisualStudio\\Packages\\_Instances\\6a1b2c3d\\state.json", utf8);
    machine.AddFile("ProgramData\\Microsoft\\VisualStudio\\Packages\\_Instances\\7e8f9a0b\\state.json", "{broken");

    const std::string sdk = "10.0.22621.0";
    machine.AddFile(kKits + "\\Include\\" + sdk + "\\um\\windows.h");
    machine.AddFolders(kKits + "\\Include\\" + sdk, {"ucrt", "shared", "winrt", "cppwinrt"});
    machine.AddFolders(kKits + "\\Lib\\" + sdk, {"ucrt\\x64", "ucrt\\x86", "um\\x64", "um\\x86"});
    machine.AddFolders(kKits, {"UnionMetadata\\" + sdk, "References\\" + sdk});
    machine.AddFile(kKits + "\\bin\\" + sdk + "\\x64\\rc.exe");
    machine.AddFile(kKits + "\\bin\\" + sdk + "\\x86\\rc.exe");
}

// The six fields as the tools' environment script sets them for the
// platform ("x86" or "x64").
std::vector<std::string> Expected(const FakeMachine& machine, const std::string& t)
{
    const std::string vc = machine.Path(kCustomBuildTools);
    const std::string msvc = vc + "\\VC\\Tools\\MSVC\\14.40.33807";
    const std::string kits = machine.Path(kKits);
    const std::string include = kits + "\\Include\\10.0.22621.0\\";
    return {
        msvc + "\\bin\\Hostx64\\" + t + "\\nmake.exe",
        msvc + "\\bin\\Hostx64\\" + t + "\\cl.exe",
        kits + "\\bin\\10.0.22621.0\\x64\\rc.exe",
        msvc + "\\include;" + msvc + "\\ATLMFC\\include;" + vc + "\\VC\\Auxiliary\\VS\\include;" + include + "ucrt;" +
            include + "um;" + include + "shared;" + include + "winrt;" + include + "cppwinrt",
        msvc + "\\ATLMFC\\lib\\" + t + ";" + msvc + "\\lib\\" + t + ";" + kits + "\\Lib\\10.0.22621.0\\ucrt\\" + t + ";" +
            kits + "\\Lib\\10.0.22621.0\\um\\" + t,
        msvc + "\\ATLMFC\\lib\\" + t + ";" + msvc + "\\lib\\" + t + ";" + kits + "\\UnionMetadata\\10.0.22621.0;" + kits +
            "\\References\\10.0.22621.0",
    };
}

const char* const kCompilerKeys[] = {"MakeCommandPath",           "CompilerPath",           "ResourceCompilerPath",
                                     "EnvironmentVariableInclude", "EnvironmentVariableLib", "EnvironmentVariableLibpath"};

SessionOptions FirstStart()
{
    SessionOptions options = Options(std::nullopt);
    options.mainWindow.reset();
    return options;
}

// The page's line that tells what was found, once it says this.
Window WaitForLine(const Window& page, const std::string& text)
{
    return page.Wait({.className = "Static", .text = text});
}

// ------------------------------------------------------------------ tests

TEST(ToolDetection, FirstStartFillsBothCompilerPagesWithTheToolsFound)
{
    const FakeMachine machine;
    AddTools(machine);
    Session session(FirstStart());

    const Sheet sheet = Sheet::WaitFor(session, SessionOptions{}.startTimeout);
    Window page = sheet.CurrentPage();
    EXPECT_EQ(EditTexts(page), Expected(machine, "x86"));
    WaitForLine(page, kFoundLine);
    SaveScreenshot(sheet.GetWindow(), "tool_detection_x86");
    page = sheet.ShowPage("コンパイラx64");
    EXPECT_EQ(EditTexts(page), Expected(machine, "x64"));
    WaitForLine(page, kFoundLine);
    SaveScreenshot(sheet.GetWindow(), "tool_detection_x64");

    // A field cleared and another changed: the button puts back what it finds.
    const std::vector<Window> edits = Edits(page);
    ASSERT_EQ(edits.size(), 6u);
    edits[1].SetText("");
    edits[3].SetText("C:\\mine\\include");
    page.Wait({.className = "Button", .text = "自動検出"}).Press();
    WaitUntil([&] { return EditTexts(page) == Expected(machine, "x64"); }, "the page filled again");

    sheet.Ok();
    const Window main = session.WaitForWindow(MainWindowMatch());
    const std::string settings = session.ReadFile("NemvoDeveloper.ini");
    for (const auto& [suffix, target] : {std::pair{"X86", "x86"}, std::pair{"X64", "x64"}}) {
        const std::vector<std::string> expected = Expected(machine, target);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(IniValue(settings, "Compiler", kCompilerKeys[i] + std::string(suffix)), expected[i]);
        }
    }
    main.Close();
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
}

TEST(ToolDetection, TheButtonReplacesTheFieldsAndCancelUndoesIt)
{
    const FakeMachine machine;
    AddTools(machine);
    const std::vector<std::string> mine = {"C:\\mine\\nmake.exe", "C:\\mine\\cl.exe", "C:\\mine\\rc.exe",
                                           "C:\\mine\\include",  "C:\\mine\\lib",     "C:\\mine\\libpath"};
    std::string settings = "[NemvoDeveloper]\r\nTestMode=0\r\n[Compiler]\r\n";
    for (size_t i = 0; i < mine.size(); ++i) {
        settings += kCompilerKeys[i] + std::string("X86=") + mine[i] + "\r\n";
    }
    Session session(Options(settings));
    const Window main = session.MainWindow();
    const std::string before = session.ReadFile("NemvoDeveloper.ini");

    Sheet sheet = Sheet::Open(session, main);
    const Window page = sheet.CurrentPage();
    EXPECT_EQ(EditTexts(page), mine) << "the tools found never replace the user's at a later start";
    WaitForLine(page, kHintLine);
    page.Wait({.className = "Button", .text = "自動検出"}).Press();
    WaitUntil([&] { return EditTexts(page) == Expected(machine, "x86"); }, "the page filled with the tools found");
    WaitForLine(page, kFoundLine);
    sheet.Cancel();

    EXPECT_EQ(session.ReadFile("NemvoDeveloper.ini"), before);
    sheet = Sheet::Open(session, main);
    EXPECT_EQ(EditTexts(sheet.CurrentPage()), mine);
    sheet.Cancel();
}

TEST(ToolDetection, AMachineWithoutToolsSaysWhereTheToolsComeFrom)
{
    const FakeMachine machine;
    Session session(FirstStart());

    Sheet sheet = Sheet::WaitFor(session, SessionOptions{}.startTimeout);
    EXPECT_EQ(EditTexts(sheet.CurrentPage()), std::vector<std::string>(6));
    WaitForLine(sheet.CurrentPage(), kNothingLine);
    SaveScreenshot(sheet.GetWindow(), "tool_detection_nothing_found");
    sheet.Cancel();

    // Asked again later, it finds nothing and keeps what the user typed.
    const Window main = session.WaitForWindow(MainWindowMatch());
    sheet = Sheet::Open(session, main);
    const Window page = sheet.CurrentPage();
    WaitForLine(page, kHintLine);
    Edits(page).at(1).SetText("C:\\mine\\cl.exe");
    page.Wait({.className = "Button", .text = "自動検出"}).Press();
    WaitForLine(page, kNothingLine);
    EXPECT_EQ(EditTexts(page), (std::vector<std::string>{"", "C:\\mine\\cl.exe", "", "", "", ""}));
    sheet.Cancel();
    main.Close();
    EXPECT_EQ(session.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
