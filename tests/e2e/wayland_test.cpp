// The program under weston, as a Wayland client: the boxes zenity shows for it, the swarm in a
// window and over the whole output, each way the run ends; a compositor without a seat; and
// which display the program takes when it is given both.
#include "picture_files.h"
#include "swarm_look.h"
#include "wayland_case.h"

namespace tessarine::e2e {
namespace {

using WaylandRun = WaylandCase;

const std::vector<std::string> yesNo{"Yes", "No"};
const std::vector<std::string> okOnly{"OK"};

// SDL's box has no question icon: MB_ICONQUESTION shows the information one, as on X11.
void expectBox(const ShownBox& box, const std::string& icon,
               const std::vector<std::string>& buttons) {
    EXPECT_EQ(box.values("--icon-name"), std::vector{icon});
    EXPECT_EQ(box.values("--extra-button"), buttons) << "left to right";
}

TEST_F(WaylandRun, NoGivesTheMovingSwarmInAWindowAndEscapeEndsWith27) {
    START_OR_SKIP(startWestonOnX());
    launchOnWayland(false, withoutLeakCheck());
    const std::optional<ShownBox> question = answerOnWayland(startQuestion, "Escape"); // No
    ASSERT_TRUE(question);
    expectBox(*question, "dialog-information", yesNo);
    const std::optional<Rectangle> surface = waitForProgramSurface();
    ASSERT_TRUE(surface);
    // Wayland has no outer size to keep: the decoration is drawn around the client area.
    EXPECT_EQ(surface->width, 800);
    EXPECT_EQ(surface->height, 600);
    expectMovingSwarm(output_);
    writePng(client_->capture(output_).value_or(Image{}), picturePath("output"));
    EXPECT_EQ(endWithEscape(output_), escapeKeyCode);
}

// The close button is in the title bar that libdecor draws above the client area, at its right.
TEST_F(WaylandRun, CloseButtonEndsWithStatusZero) {
    constexpr int closeButtonFromRight = 16;
    constexpr int titleBarMiddle = 12;
    START_OR_SKIP(startWestonOnX());
    launchOnWayland(false, withoutLeakCheck());
    ASSERT_TRUE(answerOnWayland(startQuestion, "Escape"));
    const std::optional<Rectangle> surface = waitForProgramSurface();
    ASSERT_TRUE(surface);
    ASSERT_TRUE(pictureOfSwarm(output_, "running"));
    ASSERT_TRUE(client_->warpPointer(output_, surface->x + surface->width - closeButtonFromRight,
                                     surface->y - titleBarMiddle));
    ASSERT_TRUE(input_->click()) << input_->lastError();
    EXPECT_EQ(waitForExit(), 0);
}

// Scaled up, the points cover more pixels than in a window and their edges blend with black:
// dimmer than the swarm's own colours, but never blue and never greener than red.
bool swarmCoversOutput(const Image& picture) {
    int lit = 0;
    int offColour = 0;
    int uncovered = 0;
    for (const Rgb& pixel : picture.pixels) {
        uncovered += pixel == Weston::background;
        lit += !pixel.black();
        offColour += !pixel.black() && (pixel.blue > 12 || pixel.green > pixel.red + 12);
    }
    return uncovered == 0 && lit >= 10 * 25 && offColour == 0;
}

// Return takes the default, Yes. A client cannot change the output's mode: the 800 x 600 mode is
// SDL's emulated one, and weston scales the full-screen window over the whole 1024 x 768 output.
// The cursor is hidden over it.
TEST_F(WaylandRun, YesScalesTheSwarmOverTheWholeOutput) {
    START_OR_SKIP(startWestonOnX());
    launchOnWayland(false, withoutLeakCheck());
    ASSERT_TRUE(answerOnWayland(startQuestion, "Return"));
    // The first picture that shows the swarm over everything, then a later one that differs.
    std::vector<Image> pictures;
    const auto deadline = std::chrono::steady_clock::now() + Milliseconds(15000);
    while (std::chrono::steady_clock::now() < deadline && pictures.size() < 2) {
        const std::optional<Image> picture = client_->capture(output_);
        if (picture && swarmCoversOutput(*picture) &&
            (pictures.empty() || countDifferences(*picture, pictures[0]) > 0)) {
            pictures.push_back(*picture);
            writePng(*picture, picturePath(pictures.size() == 1 ? "fullscreen" : "later"));
        }
    }
    ASSERT_EQ(pictures.size(), 2u) << "the moving swarm never covered the output";

    // The pointer over the output: the cursor stays hidden, frame after frame (its arrow would
    // be white and grey).
    constexpr int framesWatched = 10;
    ASSERT_TRUE(client_->warpPointer(output_, 512, 384));
    int frames = 0;
    while (std::chrono::steady_clock::now() < deadline + Milliseconds(15000) &&
           frames < framesWatched) {
        const std::optional<Image> picture = client_->capture(output_);
        if (picture && countDifferences(*picture, pictures.back()) > 0) {
            pictures.push_back(*picture);
            ++frames;
            if (!swarmCoversOutput(*picture)) {
                writePng(*picture, picturePath("pointer-shown"));
                FAIL() << "frame " << frames
                       << " with the pointer over the output is not the swarm";
            }
        }
    }
    EXPECT_EQ(frames, framesWatched);
    EXPECT_EQ(endWithEscape(output_), escapeKeyCode);
}

// An output smaller than 800 x 600 has no such mode to emulate: the window is offered instead,
// and declining it shows the error box.
TEST_F(WaylandRun, RefusedModeOffersTheWindowThenTheErrorBox) {
    START_OR_SKIP(startWestonOnX(640, 480));
    launchOnWayland();
    ASSERT_TRUE(answerOnWayland(startQuestion, "Return"));
    const std::optional<ShownBox> offer = answerOnWayland(fallbackQuestion, "Escape");
    ASSERT_TRUE(offer);
    expectBox(*offer, "dialog-warning", yesNo);
    EXPECT_EQ(offer->values("--text"),
              std::vector<std::string>{"The Requested Fullscreen Mode Is Not Supported By\n"
                                       "Your Video Card. Use Windowed Mode Instead?"});
    const std::optional<ShownBox> error = answerOnWayland(errorCaption, "Return");
    ASSERT_TRUE(error);
    expectBox(*error, "dialog-error", okOnly);
    EXPECT_EQ(waitForExit(), 0);
}

// SDL 2.26 crashes in SDL_Init on a compositor without a seat; the program never lets it get
// there, also where the user names the Wayland driver, and ends as it does with no display.
TEST_F(WaylandRun, SeatlessCompositorEndsCleanlyWithTheReason) {
    START_OR_SKIP(startHeadlessWeston());
    for (const Environment& environment :
         {Environment{}, Environment{{"SDL_VIDEODRIVER", "wayland"}}}) {
        SCOPED_TRACE(environment.empty() ? "no driver named" : "SDL_VIDEODRIVER=wayland");
        launchOnWayland(false, environment);
        EXPECT_EQ(waitForExit(), 0);
        const std::string errors = programErrors();
        EXPECT_NE(errors.find("message boxes cannot be shown: the Wayland compositor wayland-test "
                              "offers no seat"),
                  std::string::npos)
            << errors;
        for (const char* told : {"[Start FullScreen?]", "[Korro GL]", "Program Will Now Close."}) {
            EXPECT_NE(errors.find(told), std::string::npos) << told;
        }
    }
}

// `make run` takes a compositor without a seat for no display at all: it says that no display could
// be used, and why, and draws the swarm offscreen instead, as it does where there is none.
TEST_F(WaylandRun, MakeRunTakesASeatlessCompositorForNoDisplay) {
    START_OR_SKIP(startHeadlessWeston());
    struct Case {
        const char* waylandDisplay;
        const char* said;
    };
    const Case cases[] = {
        {Weston::socketName, "No display could be used (the Wayland compositor wayland-test offers "
                             "no seat: no keyboard, no pointer),\nso the window could not open."},
        {nullptr, "No display was found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waylandDisplay != nullptr ? c.waylandDisplay : "no WAYLAND_DISPLAY");
        const std::filesystem::path cwd = folder_.path() / "make-run";
        std::filesystem::remove_all(cwd);
        std::filesystem::create_directories(cwd / "build");
        test_support::ChildOptions options;
        options.setEnvironment = {{"XDG_RUNTIME_DIR", (folder_.path() / "runtime").string()}};
        options.unsetEnvironment = {"DISPLAY", "SDL_VIDEODRIVER"};
        if (c.waylandDisplay != nullptr) {
            options.setEnvironment.push_back({"WAYLAND_DISPLAY", c.waylandDisplay});
        } else {
            options.unsetEnvironment.push_back("WAYLAND_DISPLAY");
        }
        const test_support::ProcessResult run = test_support::runBounded(
            "/bin/sh",
            {"-c", "cd \"$1\" && exec \"$2\" \"$3\"", "sh", cwd.string(), RUN_SCRIPT, BUILD_FOLDER},
            options, Milliseconds(90000));
        EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("answer the question"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("as an animated GIF: build/swarm.gif"), std::string::npos)
            << run.out;
        // The first 600 frames, every fifth: 120 pictures of the program's 800 x 600.
        const auto gif = tool_tests::readGif((cwd / "build/swarm.gif").string());
        ASSERT_TRUE(gif) << "build/swarm.gif is no GIF";
        EXPECT_EQ(gif->frames.size(), 120u);
        EXPECT_EQ(gif->frames.front().width, 800);
        EXPECT_EQ(gif->frames.front().height, 600);
    }
}

// With both set the program is an X client, as SDL itself would choose: its box is SDL's own on
// the X server (no zenity is started), and so is its window, over weston's.
TEST_F(WaylandRun, GivenBothDisplaysTheProgramTakesX11) {
    START_OR_SKIP(startWestonOnX());
    launchOnWayland(true);
    ASSERT_TRUE(answer(startQuestion, "Escape"));
    const WindowId window = waitForProgramWindow();
    ASSERT_NE(window, 0u);
    expectMovingSwarm(window);
    EXPECT_EQ(endWithEscape(window), escapeKeyCode);
}

} // namespace
} // namespace tessarine::e2e
