// Message boxes for real: SDL's box on the X server, answered with the keyboard the way a user
// would, and, where there is no display at all, the answer 0 with the box's words on stderr.
// Each box is shown by the probe program, watched and answered from here.
#include "child_process.h"
#include "screen_environment.h"
#include "temporary_directory.h"
#include "win32.h"
#include "x_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

namespace tessarine::platform_tests {
namespace {

using test_support::Milliseconds;

const std::string closeButton = "the close button"; // what a window manager sends for it

// Shows one box in the probe and answers it with `key`, again while the box stays (it may not
// listen yet when it first shows); closes it if it never answers, so a failing case fails rather
// than waits. Returns the probe's output, or why there is none.
std::string answerBox(const std::string& caption, UINT type, const std::string& key) {
    test_support::TemporaryDirectory folder("tessarine-box");
    test_support::ChildOptions options;
    options.setEnvironment = {{"DISPLAY", ScreenEnvironment::display()}};
    options.outputPath = folder.file("out");
    test_support::ChildProcess probe(PROBE_BINARY, {"box", caption, std::to_string(type)}, options);
    e2e::XClient client(ScreenEnvironment::display());
    const e2e::WindowId box = client.waitForWindow(caption, Milliseconds(5000));
    if (box == 0) {
        return "no box titled " + caption + ":\n" + client.describeWindows();
    }
    for (int attempt = 0; attempt < 10 && client.findWindow(caption) != 0; ++attempt) {
        if (key == closeButton) {
            client.requestClose(box);
        } else {
            test_support::runBounded("/usr/bin/xdotool",
                                     {"key", "--window", std::to_string(box), key}, options,
                                     Milliseconds(5000));
        }
        client.waitUntilNoWindow(caption, Milliseconds(500));
    }
    if (client.findWindow(caption) != 0) {
        client.requestClose(box);
    }
    const std::optional<int> status = probe.waitFor(Milliseconds(5000));
    return status == 0 ? test_support::readFile(options.outputPath) : "the probe did not end well";
}

TEST(MessageBoxes, ReturnTakesTheFirstButtonEscapeAndClosingTheLast) {
    struct Case {
        UINT type;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, "Return", IDYES},
        {MB_YESNO | MB_ICONEXCLAMATION, "Escape", IDNO},
        {MB_OK | MB_ICONEXCLAMATION, "Return", IDOK},
        {MB_OK | MB_ICONINFORMATION, "Escape", IDOK},
        {MB_YESNO | MB_ICONEXCLAMATION, closeButton.c_str(), IDNO}, // closing is Escape
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string caption = "Box " + std::to_string(++round);
        EXPECT_EQ(answerBox(caption, c.type, c.key), "answer " + std::to_string(c.expected) + "\n")
            << c.key << " in a box of type 0x" << std::hex << c.type;
    }
}

// SDL hands its box colours to X as pixel values laid out for a 24-bit screen; on this 16-bit
// one the box must still show the quiet grey asked for, not what those bits mean as R5G6B5.
TEST(MessageBoxes, KeepTheirGreyOnASixteenBitScreen) {
    test_support::TemporaryDirectory folder("tessarine-box");
    test_support::ChildOptions options;
    options.setEnvironment = {{"DISPLAY", ScreenEnvironment::display()}};
    options.outputPath = folder.file("out");
    test_support::ChildProcess probe(PROBE_BINARY, {"box", "Grey", std::to_string(MB_OK)}, options);
    e2e::XClient client(ScreenEnvironment::display());
    const e2e::WindowId box = client.waitForWindow("Grey", Milliseconds(5000));
    ASSERT_NE(box, 0u) << client.describeWindows();
    // The box is found once it is mapped, which may be before it has painted: until then it reads
    // back black. Captured again until its corner is painted; a wrong grey is painted at once.
    std::optional<e2e::Image> picture = client.capture(box);
    for (int tries = 0; tries < 100 && (!picture || picture->at(2, 2).black()); ++tries) {
        std::this_thread::sleep_for(Milliseconds(50));
        picture = client.capture(box);
    }
    client.requestClose(box);
    probe.waitFor(Milliseconds(5000));
    ASSERT_TRUE(picture.has_value());
    const e2e::Rgb background = picture->at(2, 2);
    // 240 as 5 and 6 bits comes back between 231 and 247.
    EXPECT_NEAR(background.red, 240, 9);
    EXPECT_NEAR(background.green, 240, 9);
    EXPECT_NEAR(background.blue, 240, 9);
}

test_support::ChildOptions withoutDisplay() {
    test_support::ChildOptions options;
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
    return options;
}

// Nothing can be shown: every box answers 0 (the program takes that as Yes to the question and
// then as No to the fall-back), no window is pretended, and stderr keeps every word.
TEST(NoDisplay, BoxesAnswerZeroAndTheirWordsGoToStderr) {
    const auto result = test_support::runBounded(PROBE_BINARY, {"without-display"},
                                                 withoutDisplay(), Milliseconds(10000));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "question 0\nmode -1\nwindow none\npeek 0\nbox 0\n");
    EXPECT_EQ(result.err,
              "message boxes cannot be shown: no display (neither DISPLAY nor WAYLAND_DISPLAY is "
              "set)\n"
              "[Start FullScreen?]\n"
              "    Would You Like To Run In Fullscreen Mode?\n"
              "[Korro GL]\n"
              "    The Requested Fullscreen Mode Is Not Supported By\n"
              "    Your Video Card. Use Windowed Mode Instead?\n");
}

// An X display that cannot be opened is named in the reason, followed by SDL's own words on why.
TEST(NoDisplay, AnUnreachableXDisplayIsNamedWithSdlsReason) {
    int number = 64999;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        --number; // a server lives there: take a number nobody answers on
    }
    test_support::ChildOptions options;
    options.unsetEnvironment = {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
    options.setEnvironment = {{"DISPLAY", ":" + std::to_string(number)}};
    const auto result =
        test_support::runBounded(PROBE_BINARY, {"without-display"}, options, Milliseconds(10000));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string prefix =
        "message boxes cannot be shown: the X display :" + std::to_string(number) +
        " cannot be opened: ";
    const std::string firstLine = result.err.substr(0, result.err.find('\n'));
    EXPECT_EQ(firstLine.substr(0, prefix.size()), prefix) << result.err;
    EXPECT_GT(firstLine.size(), prefix.size()) << "SDL's reason is missing: " << result.err;
}

TEST(Signals, EndTheProgramWhenNoWindowIsLeftToClose) {
    test_support::ChildOptions options;
    options.setEnvironment = {{"DISPLAY", ScreenEnvironment::display()}};
    const auto result = test_support::runBounded(PROBE_BINARY, {"signal-without-window"}, options,
                                                 Milliseconds(10000));
    EXPECT_EQ(result.out, "window made\n");
    EXPECT_EQ(result.exitStatus, 128 + SIGINT) << result.err;
}

// SDL shows the box from a child process of its own; it goes with the program.
TEST(Signals, EndTheProgramAndItsBoxWhileABoxIsUpOverAWindow) {
    for (const int signal : {SIGINT, SIGTERM}) {
        test_support::TemporaryDirectory folder("tessarine-box");
        test_support::ChildOptions options;
        options.setEnvironment = {{"DISPLAY", ScreenEnvironment::display()}};
        options.outputPath = folder.file("out");
        const std::string caption = "Held " + std::to_string(signal);
        test_support::ChildProcess probe(PROBE_BINARY, {"box-over-window", caption}, options);
        e2e::XClient client(ScreenEnvironment::display());
        ASSERT_NE(client.waitForWindow(caption, Milliseconds(5000)), 0u)
            << client.describeWindows();
        probe.signalProgram(signal);
        EXPECT_EQ(probe.waitFor(Milliseconds(5000)), 128 + signal);
        EXPECT_TRUE(client.waitUntilNoWindow(caption, Milliseconds(5000)))
            << client.describeWindows();
        EXPECT_EQ(test_support::readFile(options.outputPath), "window shown\n");
        probe.kill();
    }
}

} // namespace
} // namespace tessarine::platform_tests
