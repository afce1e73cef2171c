// Screenshots of other processes' windows and the files they go to.

#include "rk_driver_internal.h"

#include "rk_string.h"
#include "rk_test_support.h"

namespace RkDriver {

namespace {

bool NothingLeftToPaint(const Window& window)
{
    if (::GetUpdateRect(window.Handle(), nullptr, FALSE)) {
        return false;
    }
    for (const Window& child : window.Descendants()) {
        if (::GetUpdateRect(child.Handle(), nullptr, FALSE)) {
            return false;
        }
    }
    return true;
}

// What the screen shows once the window has painted: the program paints
// when its thread gets to it, and the picture reaches the screen a moment
// later, so two captures in a row must agree.
Image SteadyCapture(const std::function<RECT()>& rect)
{
    Image last = RkGui::CaptureScreen(rect());
    for (int attempt = 0; attempt < 50; ++attempt) {
        ::Sleep(20);
        Image next = RkGui::CaptureScreen(rect());
        if (next.width == last.width && next.height == last.height && next.pixels == last.pixels) {
            return next;
        }
        last = std::move(next);
    }
    return last;
}

}  // namespace

Image Capture(const Window& window)
{
    WaitFor([&] { return NothingLeftToPaint(window); }, 2000);
    Internal::Settle(window.Handle());
    return SteadyCapture([&] { return window.Rect(); });
}

Image CaptureDesktop()
{
    return SteadyCapture([] {
        RECT rect{};
        ::GetWindowRect(::GetDesktopWindow(), &rect);
        return rect;
    });
}

std::string SaveScreenshot(const Window& window, std::string_view name)
{
    const std::string path = ArtifactPath(std::string(name) + ".png");
    RkTest::WriteBytes(path, Capture(window).EncodePng());
    return path;
}

std::string SaveDesktopScreenshot(std::string_view name)
{
    const std::string path = ArtifactPath(std::string(name) + ".png");
    RkTest::WriteBytes(path, CaptureDesktop().EncodePng());
    return path;
}

std::string HostPath(std::string_view path)
{
    std::string windowsPath = RkReplaceSeparators(std::string(path), '/', '\\');
    if (windowsPath.starts_with("\\")) {
        windowsPath = "Z:" + windowsPath;
    }
    return windowsPath;
}

std::string ArtifactPath(std::string_view name)
{
    const std::string folder = HostPath(RK_DRIVER_ARTIFACT_DIR);
    RkTest::MakeDirectory(folder);
    return folder + "\\" + std::string(name);
}

}  // namespace RkDriver
