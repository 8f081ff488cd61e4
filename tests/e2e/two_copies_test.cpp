// Two copies of the program on one screen, both in full screen, with and without a window
// manager, ending in either order: the one that loses the focus stays as it is (as on Windows,
// where nothing minimises it), each ends when asked, and the display ends in the mode the screen
// had before either switched, not in the one the first copy left for the second. And a mode
// guardian killed on its own is replaced, so a later kill -9 still gives the mode back.
#include "program_case.h"
#include "screen_modes.h"

#include <csignal>
#include <thread>

namespace tessarine::e2e {
namespace {

const std::vector<ScreenMode> with800x600{{1024, 768}, {800, 600}, {640, 480}};
constexpr ScreenMode desktop{1024, 768};
constexpr Milliseconds waitTimeout(15000);
constexpr Milliseconds pollInterval(20);
constexpr int statusOfClose = 0; // SIGTERM closes a running copy as its close button does

struct Pair {
    bool windowManager;
    bool firstEndsFirst;
};

std::string nameOf(const ::testing::TestParamInfo<Pair>& info) {
    return std::string(info.param.windowManager ? "UnderJwm" : "WithoutWindowManager") +
           (info.param.firstEndsFirst ? "FirstEndsFirst" : "SecondEndsFirst");
}

class TwoCopiesRun : public ProgramCase, public ::testing::WithParamInterface<Pair> {
protected:
    void TearDown() override {
        first_.reset();
        ProgramCase::TearDown();
    }

    // The viewable program window other than `besides`, once there is one.
    WindowId otherProgramWindow(WindowId besides) {
        const auto deadline = std::chrono::steady_clock::now() + waitTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const TitledWindow& window : client_->titledWindows()) {
                if (window.title == programTitle && window.viewable && window.id != besides) {
                    return window.id;
                }
            }
            std::this_thread::sleep_for(pollInterval);
        }
        ADD_FAILURE() << "no second window \"" << programTitle << "\" appeared";
        return 0;
    }

    // SIGTERM for the copy that ends first, Escape (held down, as a user does) for the last.
    void endCopy(test_support::ChildProcess& copy, WindowId window, bool last) {
        if (last) {
            EXPECT_TRUE(input_->holdKey(window, "Escape")) << input_->lastError();
            EXPECT_EQ(copy.waitFor(waitTimeout), escapeKeyCode) << "Escape did not end it";
            input_->releaseKey("Escape");
        } else {
            copy.signalProgram(SIGTERM);
            EXPECT_EQ(copy.waitFor(waitTimeout), statusOfClose) << "SIGTERM did not end it";
        }
    }

    std::unique_ptr<test_support::ChildProcess> first_;
};

TEST_P(TwoCopiesRun, EachEndsWhenAskedAndTheDesktopModeComesBack) {
    const Pair pair = GetParam();
    START_OR_SKIP(startDummyScreen(with800x600, 16, pair.windowManager));
    const WindowId first = launchAnswering("Return"); // Yes
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(pictureOfSwarm(first, "first-copy"));
    first_ = std::move(program_);
    launch("second");
    ASSERT_TRUE(answer(startQuestion, "Return"));
    const WindowId second = otherProgramWindow(first);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(pictureOfSwarm(second, "second-copy"));
    EXPECT_EQ(queryModes(server_->display()).current, (ScreenMode{800, 600}));
    EXPECT_TRUE(client_->viewable(first)) << "the first copy was minimised";

    if (pair.firstEndsFirst) {
        endCopy(*first_, first, false);
        endCopy(*program_, second, true);
    } else {
        endCopy(*program_, second, false);
        endCopy(*first_, first, true);
    }
    EXPECT_EQ(waitForMode(server_->display(), desktop), desktop);
    const test_support::ProcessResult record = test_support::runBounded(
        "xprop", {"-display", server_->display(), "-root", "_TESSARINE_DESKTOP_MODE"}, {},
        Milliseconds(10000));
    EXPECT_NE(record.out.find("not found"), std::string::npos)
        << "the record stayed on the root window: " << record.out;
    // A window manager keeps windows of its own on the screen.
    EXPECT_TRUE(pair.windowManager ? client_->waitUntilNoWindow(programTitle, waitTimeout)
                                   : client_->waitUntilScreenEmpty(waitTimeout))
        << client_->describeWindows();
    EXPECT_EQ(processesLeftAfter(waitTimeout), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoCopiesRun,
                         ::testing::Values(Pair{false, true}, Pair{false, false}, Pair{true, true},
                                           Pair{true, false}),
                         nameOf);

class GuardianRun : public ProgramCase {
protected:
    // The one process the program has started besides itself, other than `gone`; 0 if none.
    int waitForGuardian(int gone) {
        const auto deadline = std::chrono::steady_clock::now() + waitTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<int> helpers = processesLeftAfter(Milliseconds(0));
            std::erase_if(helpers, [&](int pid) { return pid == program_->pid() || pid == gone; });
            if (helpers.size() == 1) {
                return helpers.front();
            }
            std::this_thread::sleep_for(pollInterval);
        }
        return 0;
    }
};

TEST_F(GuardianRun, AKilledGuardianIsReplacedAndAKilledProgramStillGivesTheModeBack) {
    START_OR_SKIP(startDummyScreen(with800x600));
    const WindowId window = launchAnswering("Return");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(pictureOfSwarm(window, "running"));
    const int guardian = waitForGuardian(0);
    ASSERT_NE(guardian, 0) << "no mode guardian";
    ASSERT_EQ(kill(guardian, SIGKILL), 0);
    EXPECT_NE(waitForGuardian(guardian), 0) << "no new guardian took over";
    EXPECT_EQ(queryModes(server_->display()).current, (ScreenMode{800, 600}));
    EXPECT_TRUE(pictureOfSwarm(window, "still-running"));

    program_->signalProgram(SIGKILL);
    EXPECT_EQ(waitForExit(), 128 + SIGKILL);
    EXPECT_EQ(waitForMode(server_->display(), desktop), desktop);
    EXPECT_EQ(processesLeftAfter(waitTimeout), std::vector<int>{});
}

} // namespace
} // namespace tessarine::e2e
