#include "application.h"

#include "exception.h"
#include "failure_report.h"
#include "main_frame.h"
#include "rk_command_line.h"
#include "rk_dialog.h"
#include "rk_path.h"
#include "settings_property_sheet.h"
#include "shared_images.h"
#include "window_placement.h"


namespace NemvoDeveloper {

namespace {

constexpr int kExitCodeAfterError = 0;

void RestorePlacement(MainFrame& frame)
{
    const std::optional<PlacementRecord> record = frame.GetWindowState().ReadPlacement();
    if (!record) {
        return;
    }
    frame.SetPlacement(ToWindowPlacement(*record));
    if (frame.IsMinimized()) {
        frame.Restore();
    }
}

// The project named on the command line, else the last one; a faulty
// command line is reported and ignored.
std::string ProjectToOpen(MainFrame& frame, const std::string& arguments)
{
    std::string path = frame.GetWindowState().ReadLastProject();
    try {
        RkCommandLine::Parser parser;
        const std::vector<std::string> operands = parser.Parse(arguments);
        if (!operands.empty()) {
            // A relative name means the folder the program was started in.
            path = QualifyPath(operands.front());
        }
    } catch (const RkCommandLine::Exception& e) {
        RkMessageBox(MB_OK,
                     "コマンドライン引数でエラーが発生しました。\r\n情報 : " + e.GetDebugText() +
                         "\r\n\r\nコマンドライン引数は無視されます。",
                     "コマンドラインエラー", MB_ICONERROR)
            .Show();
    }
    return path;
}

int Run(const std::string& arguments)
{
    const SharedImages images;
    MainFrame frame(images);
    frame.Create(RkWindow::CreateParameter().WithChild(false));
    frame.SetProjectCommandsEnabled(false);
    Settings& settings = frame.GetDeveloper().GetSettings();
    if (!FileExists(settings.GetFilePath())) {
        // First run: the user sets up the tools before anything else, from
        // what was found on the machine. The sheet comes again at each start
        // until the file has been written.
        frame.GuardSettingsFile([&] {
            SettingsPropertySheet sheet(settings);
            sheet.FillEmptyCompilerFields(DetectSystemTools());
            sheet.ShowAndSave(&frame);
        });
    }
    if (!FileExists(GetDefaultProjectPath())) {
        frame.GuardProjectFile([] { CreateDefaultProjectFile(GetDefaultProjectPath()); });
    }
    RestorePlacement(frame);
    settings.Read();
    frame.RebuildSettingsScript();
    frame.RebuildAccelerators();
    frame.LoadHistory();
    const std::string path = ProjectToOpen(frame, arguments);
    if (!path.empty()) {
        frame.OpenProject(path);
    }
    frame.Show();
    return MessageLoop();
}

}  // namespace

int RunApplication(const std::string& arguments)
{
    try {
        return Run(arguments);
    } catch (const std::exception& failure) {
        LogFailure(failure);
        const FailureBox box = FailureEndingTheProgram(failure);
        RkMessageBox(MB_OK, box.text, box.caption, MB_ICONERROR).Show();
    }
    return kExitCodeAfterError;
}

}  // namespace NemvoDeveloper
