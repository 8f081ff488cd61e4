// The full-screen switch on an Xorg screen that can change modes: DISP_CHANGE_SUCCESSFUL means
// the display is in 800x600 when the call returns, before any window of the program exists; the
// covering WS_POPUP window takes the mode over, and the desktop mode comes back at the end, or at
// once when the mode guardian dies and no other can start.
#include "child_process.h"
#include "message_log.h"
#include "mode_request.h"
#include "screen_modes.h"
#include "temporary_directory.h"
#include "x_client.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace tessarine::platform_tests {
namespace {

using e2e::ScreenMode;

class ModeSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        server_ = e2e::XServer::startDummy(folder_.path(), {{1024, 768}, {800, 600}}, 16, whyNot);
        if (!server_) {
            GTEST_SKIP() << "Xorg with the dummy driver cannot start here: " << whyNot;
        }
        setenv("DISPLAY", server_->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }

    std::optional<ScreenMode> current() const {
        return e2e::queryModes(server_->display()).current;
    }

    test_support::TemporaryDirectory folder_{"tessarine-modes"};
    std::unique_ptr<e2e::XServer> server_;
};

TEST_F(ModeSwitch, IsMadeBeforeTheWindowAndUndoneAtTheEnd) {
    DEVMODEA mode = test_support::programModeRequest();
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current(), (ScreenMode{800, 600})) << "switched by the time the call returned";

    const HWND window =
        createLoggedWindow("Covering", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    e2e::XClient client(server_->display());
    const e2e::WindowId shown = client.waitForWindow("Logged", test_support::Milliseconds(3000));
    ASSERT_NE(shown, 0u) << client.describeWindows();
    EXPECT_EQ(client.geometry(shown), (e2e::Rectangle{0, 0, 800, 600}));
    EXPECT_EQ(current(), (ScreenMode{800, 600})) << "the window holds the mode now";

    DestroyWindow(window);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(current(), (ScreenMode{1024, 768}));
}

// The guardian is made to die as any X client can be, by xkill on its window that holds the
// desktop record; the new one it would be replaced with is to open a display that nobody answers.
TEST_F(ModeSwitch, ComesBackAtOnceWhenTheGuardianDiesAndNoOtherCanStart) {
    DEVMODEA mode = test_support::programModeRequest();
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    const test_support::Milliseconds toolTimeout(10000);
    const std::string holders =
        test_support::runBounded(
            "xprop", {"-display", server_->display(), "-root", "_TESSARINE_DESKTOP_MODE_HOLDERS"},
            {}, toolTimeout)
            .out;
    const std::size_t id = holders.find("0x");
    ASSERT_NE(id, std::string::npos) << holders;
    setenv("DISPLAY", ":65535", 1);
    ASSERT_EQ(test_support::runBounded("xkill",
                                       {"-display", server_->display(), "-id",
                                        holders.substr(id, holders.find_first_of(",\n", id) - id)},
                                       {}, toolTimeout)
                  .exitStatus,
              0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    MSG message{};
    while (current() != ScreenMode{1024, 768} && std::chrono::steady_clock::now() < deadline) {
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); // where the layer looks at its guardian
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(current(), (ScreenMode{1024, 768}));
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL) << "nothing left to undo";
    EXPECT_EQ(current(), (ScreenMode{1024, 768}));
}

} // namespace
} // namespace tessarine::platform_tests
