// One end-to-end case: its own X server (and window manager where the case needs one), the real
// program started on it, and the user's side of the conversation. Everything is stopped when the
// case ends, the program first; on a failure the case says what was on the screen, what the
// program printed and where its pictures are.
#pragma once

#include "child_process.h"
#include "start_or_skip.h"
#include "swarm_match.h"
#include "temporary_directory.h"
#include "user_input.h"
#include "x_client.h"
#include "x_server.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::e2e {

inline const std::string programTitle = "Tessarine";
inline const std::string startQuestion = "Start FullScreen?";
inline const std::string fallbackQuestion = "Korro GL";
inline const std::string errorCaption = "ERROR";
inline constexpr int escapeKeyCode = 27; // VK_ESCAPE

// The program the cases run: defined by each suite that uses the fixture (the Linux program, or
// tessarine.exe through Wine).
std::string programUnderTest();

class ProgramCase : public ::testing::Test {
protected:
    void TearDown() override;

    // False, with whyNot_ saying why, only when the server itself cannot start.
    bool startDesktop(bool withWindowManager); // Xvfb, 1024x768 at 24 bits
    bool startDummyScreen(const std::vector<ScreenMode>& modes, int depth = 16, // Xorg, dummy
                          bool withWindowManager = false);

    using Environment = std::vector<std::pair<std::string, std::string>>;
    // The program on this case's display; what it prints goes to `name`.out and `name`.err.
    void launch(const std::string& name = "program");
    // No X, no Wayland: nowhere to show anything; `environment` is set on top (SDL_VIDEODRIVER),
    // and the program is given `arguments`.
    void launchWithoutDisplay(const Environment& environment = {},
                              const std::vector<std::string>& arguments = {});

    // Waits for the box and answers it; a failure is recorded and false returned.
    bool answer(const std::string& caption, const std::string& key);
    WindowId waitForProgramWindow();
    // Launches the program, answers the start-up question with `key` and waits for the window:
    // Return answers Yes (the first button), Escape answers No (the last). 0 on a failure.
    WindowId launchAnswering(const std::string& key);
    // Waits until the window shows the swarm (enough lit pixels) and saves it as `name`.png.
    std::optional<Image> pictureOfSwarm(WindowId window, const std::string& name);
    // A moment later, waits for a picture that differs from `earlier`.
    std::optional<Image> laterPicture(WindowId window, const Image& earlier,
                                      const std::string& name);
    std::vector<FrameMatch> framesOf(const std::vector<Image>& pictures, WindowId window);
    // Two pictures a moment apart both show the swarm in its colours and are frames of the one
    // deterministic run, the second a later one; failures are recorded.
    void expectMovingSwarm(WindowId window);

    // Holds Escape down until the program has ended, as a user would; its exit status.
    std::optional<int> endWithEscape(WindowId window);
    std::optional<int> waitForExit();
    // Polls until no process started by the program is left (SDL's box child, the mode guardian):
    // they carry this case's private XDG_RUNTIME_DIR. Their ids when some stay.
    std::vector<int> processesLeftAfter(Milliseconds timeout) const;
    std::string programErrors() const;
    std::string diagnostics();
    double secondsSinceLaunch() const;

    // What the case sees of the program's window, and where: on an X server the window itself.
    virtual std::optional<Image> look(WindowId window) { return client_->capture(window); }
    virtual std::optional<Rectangle> lookArea(WindowId window) { return client_->geometry(window); }
    void connect();
    void start(const test_support::ChildOptions& options, const std::string& name = "program",
               const std::vector<std::string>& arguments = {});
    std::string picturePath(const std::string& name) const; // in the pictures' folder, by case

    test_support::TemporaryDirectory folder_{"tessarine-e2e"};
    std::string whyNot_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<UserInput> input_;
    std::unique_ptr<test_support::ChildProcess> program_;

private:
    void startWindowManager();

    std::chrono::steady_clock::time_point launchedAt_;
};

// A case may skip only when its X server cannot start at all, and never on CI.
#define START_OR_SKIP(start)                                                                       \
    if (!(start))                                                                                  \
    SKIP_UNLESS_CI() << whyNot_

} // namespace tessarine::e2e
