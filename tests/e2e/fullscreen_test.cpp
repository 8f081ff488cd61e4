// "Yes" to the full-screen question, on Xorg screens that can switch modes: one that offers
// 800x600 and one that does not, where the program offers windowed mode instead.
#include "program_case.h"
#include "screen_modes.h"
#include "swarm_look.h"

#include <thread>

namespace tessarine::e2e {
namespace {

using FullScreenRun = ProgramCase;

const std::vector<ScreenMode> with800x600{{1024, 768}, {800, 600}, {640, 480}};
const std::vector<ScreenMode> without800x600{{1024, 768}, {640, 480}};

std::optional<bool> waitForCursorHidden(XClient& client) {
    std::optional<bool> hidden;
    for (int attempt = 0; attempt < 100 && hidden != true; ++attempt) {
        hidden = client.cursorHidden();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return hidden;
}

TEST_F(FullScreenRun, CoversTheScreenAt800x600AndGivesTheModeBack) {
    START_OR_SKIP(startDummyScreen(with800x600));
    ASSERT_EQ(queryModes(server_->display()).current, (ScreenMode{1024, 768}));
    const WindowId window = launchAnswering("Return"); // Yes
    ASSERT_NE(window, 0u);

    EXPECT_EQ(waitForMode(server_->display(), {800, 600}), (ScreenMode{800, 600}));
    EXPECT_EQ(client_->geometry(window), (Rectangle{0, 0, 800, 600}));
    EXPECT_EQ(client_->outerGeometry(window), (Rectangle{0, 0, 800, 600})) << "a border";
    EXPECT_EQ(waitForCursorHidden(*client_), true);

    EXPECT_EQ(endWithEscape(window), escapeKeyCode);
    EXPECT_EQ(waitForMode(server_->display(), {1024, 768}), (ScreenMode{1024, 768}));
    EXPECT_EQ(processesLeftAfter(Milliseconds(15000)), std::vector<int>{}) << "the mode guardian";
}

// The window is the whole screen now: its pictures are what the user sees. The program asks for
// 16 bits; X cannot change a running screen's depth, so an ordinary 24-bit screen switches to
// 800 x 600 at its own 24 bits rather than refuse the mode.
class FullScreenAtDepth : public FullScreenRun, public ::testing::WithParamInterface<int> {};

TEST_P(FullScreenAtDepth, ShowsTheMovingSwarmOnTheWholeScreen) {
    START_OR_SKIP(startDummyScreen(with800x600, GetParam()));
    const WindowId window = launchAnswering("Return");
    ASSERT_NE(window, 0u);
    ASSERT_EQ(waitForMode(server_->display(), {800, 600}), (ScreenMode{800, 600}));
    EXPECT_EQ(client_->depthOf(window), GetParam());
    expectMovingSwarm(window);
    EXPECT_EQ(endWithEscape(window), escapeKeyCode);
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenAtDepth, ::testing::Values(16, 24),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Bits";
                         });

TEST_F(FullScreenRun, RefusedModeAndYesToWindowedGoesOnInAWindow) {
    START_OR_SKIP(startDummyScreen(without800x600));
    launch();
    ASSERT_TRUE(answer(startQuestion, "Return"));
    ASSERT_TRUE(answer(fallbackQuestion, "Return")); // Yes: use windowed mode
    const WindowId window = waitForProgramWindow();
    ASSERT_NE(window, 0u);

    const Rectangle topLeft800x600{0, 0, 800, 600};
    EXPECT_EQ(client_->waitForOuterGeometry(window, topLeft800x600, Milliseconds(5000)),
              topLeft800x600);
    EXPECT_EQ(queryModes(server_->display()).current, (ScreenMode{1024, 768}));
    EXPECT_EQ(client_->cursorHidden(), false);
    const std::optional<Image> picture = pictureOfSwarm(window, "windowed-instead");
    ASSERT_TRUE(picture);
    EXPECT_EQ(surveyColours(*picture).offColour, 0);
    EXPECT_EQ(endWithEscape(window), escapeKeyCode);
}

TEST_F(FullScreenRun, RefusedModeAndNoToWindowedClosesTheProgram) {
    START_OR_SKIP(startDummyScreen(without800x600));
    launch();
    ASSERT_TRUE(answer(startQuestion, "Return"));
    ASSERT_TRUE(answer(fallbackQuestion, "Escape")); // No
    // "Program Will Now Close." under the caption "ERROR", with OK alone.
    ASSERT_NE(client_->waitForWindow(errorCaption, Milliseconds(15000)), 0u);
    EXPECT_EQ(client_->findWindow(programTitle), 0u);
    ASSERT_TRUE(answer(errorCaption, "Return"));
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_EQ(client_->findWindow(programTitle), 0u);
    EXPECT_EQ(queryModes(server_->display()).current, (ScreenMode{1024, 768}));
}

} // namespace
} // namespace tessarine::e2e
