/*
 * Runs a project file action and returns true if it completes; a missing, malformed or
 * system-refused file instead becomes message text and a caption passed to show, returning false,
 * while other exceptions propagate.
 */
#include "project_file_guard.h"

#include "exception.h"

namespace NemvoDeveloper {

bool GuardProjectFile(const std::function<void()>& action, const ErrorShower& show)
{
    try {
        action();
        return true;
    } catch (const FileNotExistException& e) {
        show(e.GetMessageText(), "プロジェクトファイル存在エラー");
    } catch (const ProjectFileFormatException& e) {
        show(e.GetMessageText(), "プロジェクトファイルフォーマットエラー");
    } catch (const RkWindowsSystemCallException& e) {
        show("プロジェクトファイルの読み書き中にエラーが発生しました。\r\nメッセージ : " + e.GetSystemMessageText(),
             "システムコールエラー");
    }
    return false;
}

}  // namespace NemvoDeveloper
