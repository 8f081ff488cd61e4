// tessarine.exe as a user meets it under Wine: a virtual X server with a window manager, the
// start-up question answered from the keyboard, the swarm read back from the window, and the
// run ended by Escape or by the window manager's close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "child_process.h"
#include "temporary_directory.h"
#include "wine_environment.h"
#include "x_client.h"
#include "x_server.h"

namespace tessarine::windows {
namespace {

using e2e::Image;
using e2e::WindowId;
using e2e::XClient;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::Milliseconds;

// Wine's first window on a new server starts its desktop process too: seconds on a busy machine.
constexpr Milliseconds windowTimeout(60000);
constexpr Milliseconds exitTimeout(20000);
constexpr Milliseconds toolTimeout(10000);

// What the points of a frame look like on the screen: lit pixels are reddish (red at least the
// floor's half intensity, green never above red, no blue), and they are few among the black.
struct SwarmLook {
    int lit = 0;
    int offColour = 0; // lit pixels that no point of the swarm could have drawn
};

SwarmLook lookAt(const Image& image) {
    SwarmLook look;
    for (const e2e::Rgb& pixel : image.pixels) {
        if (pixel.black()) {
            continue;
        }
        ++look.lit;
        if (pixel.red < 120 || pixel.green > pixel.red || pixel.blue != 0) {
            ++look.offColour;
        }
    }
    return look;
}

// One Wine desktop: an X server of its own with jwm, and the shared prefix's server restarted
// before and after, so that Wine's desktop process belongs to this display only.
class WineProgram : public ::testing::Test {
protected:
    void SetUp() override {
        useTestWine();
        restartWineServer();
        std::string whyNot;
        server_ = e2e::XServer::startVirtual(folder_.path(), {1024, 768}, 24, whyNot);
        ASSERT_TRUE(server_) << whyNot;
        manager_ = e2e::WindowManager::start(folder_.path(), server_->display(), whyNot);
        ASSERT_TRUE(manager_) << whyNot;
        client_ = std::make_unique<XClient>(server_->display());
        ASSERT_TRUE(client_->connected());
    }

    void TearDown() override {
        if (HasFailure()) {
            folder_.keep();
            std::cerr << "kept for a look: " << folder_.path() << "\n";
        }
        program_.reset(); // killed if it is still running
        restartWineServer();
    }

    void startProgram() {
        ChildOptions options;
        options.setEnvironment = {{"DISPLAY", server_->display()}};
        options.outputPath = folder_.file("program.out");
        options.errorPath = folder_.file("program.err");
        program_ = std::make_unique<ChildProcess>(WINE, std::vector<std::string>{PROGRAM}, options);
        ASSERT_TRUE(program_->started());
    }

    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const std::vector<std::string>& arguments) {
        ChildOptions options;
        options.setEnvironment = {{"DISPLAY", server_->display()}};
        return testing::runBounded("xdotool", arguments, options, toolTimeout).exitStatus == 0;
    }

    // Gives `window` the focus, as a click on it would, and types `key` into it.
    bool typeInto(WindowId window, const std::string& key) {
        return xdotool({"windowactivate", "--sync", std::to_string(window)}) &&
               xdotool({"key", key});
    }

    WindowId waitFor(const std::string& title) {
        const WindowId window = client_->waitForWindow(title, windowTimeout);
        EXPECT_NE(window, 0u) << "no window \"" << title << "\"; on the screen:\n"
                              << client_->describeWindows();
        return window;
    }

    // Waits for the box with this caption, keeps a picture of it, and answers with `key` (a
    // button's keyboard shortcut, or Return for the default one).
    bool answer(const std::string& caption, const std::string& key, const std::string& picture) {
        const WindowId box = waitFor(caption);
        if (box == 0) {
            return false;
        }
        saveSettledScreen(picture);
        return typeInto(box, key);
    }

    // Answers the start-up question with No and waits for the window.
    WindowId startWindowed() {
        startProgram();
        EXPECT_TRUE(answer("Start FullScreen?", "n", "question.png"));
        return waitFor("Tessarine");
    }

    std::optional<int> exitStatus() {
        const std::optional<int> status = program_->waitFor(exitTimeout);
        EXPECT_TRUE(status) << "the program did not end";
        return status;
    }

    // The whole screen once it has stopped changing (a box paints its parts one by one), or as
    // it is after a few seconds; saved beside the test for a person to look at.
    void saveSettledScreen(const std::string& name) {
        std::optional<Image> screen = client_->capture(client_->root());
        for (int look = 0; look < 20 && screen; ++look) {
            std::this_thread::sleep_for(Milliseconds(250));
            std::optional<Image> next = client_->capture(client_->root());
            const bool settled = next && next->pixels == screen->pixels;
            screen = std::move(next);
            if (settled) {
                break;
            }
        }
        if (screen) {
            e2e::writePng(*screen, name);
        }
    }

    void saveScreen(const std::string& name) {
        if (const std::optional<Image> screen = client_->capture(client_->root())) {
            e2e::writePng(*screen, name);
        }
    }

    testing::TemporaryDirectory folder_{"tessarine-wine"};
    std::unique_ptr<e2e::XServer> server_;
    std::unique_ptr<e2e::WindowManager> manager_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<ChildProcess> program_;
};

TEST_F(WineProgram, NoGivesAWindowThatDrawsTheSwarmAndEscapeEndsIt) {
    const WindowId window = startWindowed();
    ASSERT_NE(window, 0u);

    // Two looks a moment apart: both show the swarm, and it has moved in between.
    std::this_thread::sleep_for(Milliseconds(1000));
    const std::optional<Image> first = client_->capture(window);
    std::this_thread::sleep_for(Milliseconds(500));
    const std::optional<Image> second = client_->capture(window);
    saveScreen("swarm.png");
    ASSERT_TRUE(first && second);
    for (const Image* frame : {&*first, &*second}) {
        const SwarmLook look = lookAt(*frame);
        EXPECT_GT(look.lit, 25 * 20) << "too few lit pixels for a swarm of 5x5 points";
        EXPECT_LT(look.lit, frame->width * frame->height / 20) << "not points on black";
        EXPECT_EQ(look.offColour, 0);
    }
    EXPECT_NE(first->pixels, second->pixels) << "the swarm stands still";

    // Held down until the program ends, as a person would: a press released before the queue
    // runs empty would go unnoticed.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", std::to_string(window)}));
    ASSERT_TRUE(xdotool({"keydown", "Escape"}));
    const std::optional<int> status = exitStatus();
    xdotool({"keyup", "Escape"});
    ASSERT_TRUE(status);
    // The last message taken is the key press (VK_ESCAPE) or the character that TranslateMessage
    // made of it (ESC): 27 either way.
    EXPECT_EQ(*status, 27);
    EXPECT_TRUE(client_->waitUntilNoWindow("Tessarine", exitTimeout));
}

TEST_F(WineProgram, ClosingTheWindowEndsWithStatus0) {
    const WindowId window = startWindowed();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(client_->requestClose(window));
    const std::optional<int> status = exitStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

// A virtual framebuffer has one mode, its own, so the request for 800x600 at 16 bits is refused
// and the program offers windowed mode instead.
TEST_F(WineProgram, RefusedFullScreenOffersWindowedMode) {
    startProgram();
    ASSERT_TRUE(answer("Start FullScreen?", "y", "question.png"));
    ASSERT_TRUE(answer("Korro GL", "y", "fallback.png"));
    const WindowId window = waitFor("Tessarine");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(client_->requestClose(window));
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(WineProgram, DecliningWindowedModeEndsWithStatus0) {
    startProgram();
    ASSERT_TRUE(answer("Start FullScreen?", "y", "question.png"));
    ASSERT_TRUE(answer("Korro GL", "n", "fallback.png"));
    ASSERT_TRUE(answer("ERROR", "Return", "will-close.png"));
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(client_->findWindow("Tessarine"), 0u);
}

} // namespace
} // namespace tessarine::windows
