#include "program_case.h"

#include "swarm_look.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <thread>

namespace tessarine::e2e {
namespace {

constexpr Milliseconds windowTimeout(15000);
constexpr Milliseconds pictureTimeout(10000);
constexpr Milliseconds exitTimeout(15000);
constexpr Milliseconds pollInterval(20);
constexpr Milliseconds momentLater(500);
// A frame of the swarm lights from ten points' worth of pixels (it is there) up to a hundred
// points' worth (nothing else is: not the window's background before the first frame).
constexpr int fewestSwarmPixels = 10 * 25;
constexpr int mostSwarmPixels = 100 * 25;

bool showsSwarm(const Image& picture) {
    const int lit = surveyColours(picture).lit;
    return lit >= fewestSwarmPixels && lit <= mostSwarmPixels;
}

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace

void ProgramCase::TearDown() {
    if (HasFailure()) {
        folder_.keep();
        std::cerr << diagnostics();
    }
    program_.reset(); // SIGKILL if it is still running, before its server goes
    input_.reset();
    client_.reset();
    manager_.reset();
    server_.reset();
}

void ProgramCase::connect() {
    client_ = std::make_unique<XClient>(server_->display());
    input_ = std::make_unique<UserInput>(server_->display());
    ASSERT_TRUE(client_->connected()) << "cannot connect to " << server_->display();
}

void ProgramCase::startWindowManager() {
    manager_ = WindowManager::start(folder_.path(), server_->display(), whyNot_);
    EXPECT_TRUE(manager_) << whyNot_;
}

bool ProgramCase::startDesktop(bool withWindowManager) {
    server_ = XServer::startVirtual(folder_.path(), {1024, 768}, 24, whyNot_);
    if (!server_) {
        whyNot_ = "Xvfb cannot start here: " + whyNot_;
        return false;
    }
    connect();
    if (withWindowManager) {
        startWindowManager();
    }
    return true;
}

bool ProgramCase::startDummyScreen(const std::vector<ScreenMode>& modes, int depth,
                                   bool withWindowManager) {
    server_ = XServer::startDummy(folder_.path(), modes, depth, whyNot_);
    if (!server_) {
        whyNot_ = "Xorg with the dummy driver cannot start here: " + whyNot_;
        return false;
    }
    connect();
    if (withWindowManager) {
        startWindowManager();
    }
    return true;
}

// A private runtime folder: no Wayland compositor of the machine's, nor any other state of it,
// can reach the program.
void ProgramCase::start(const test_support::ChildOptions& options, const std::string& name,
                        const std::vector<std::string>& arguments) {
    test_support::ChildOptions withFiles = options;
    const std::filesystem::path runtime = folder_.path() / "runtime";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    withFiles.setEnvironment.push_back({"XDG_RUNTIME_DIR", runtime.string()});
    // Added to what the case removes: a case without a display must not get the test's own.
    // A variable the case sets is its choice and stays.
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const bool chosen =
            std::any_of(options.setEnvironment.begin(), options.setEnvironment.end(),
                        [&](const auto& entry) { return entry.first == name; });
        if (!chosen) {
            withFiles.unsetEnvironment.push_back(name);
        }
    }
    withFiles.outputPath = folder_.file(name + ".out");
    withFiles.errorPath = folder_.file(name + ".err");
    launchedAt_ = std::chrono::steady_clock::now();
    program_ =
        std::make_unique<test_support::ChildProcess>(programUnderTest(), arguments, withFiles);
    ASSERT_TRUE(program_->started());
}

void ProgramCase::launch(const std::string& name) {
    test_support::ChildOptions options;
    options.setEnvironment = {{"DISPLAY", server_->display()}};
    start(options, name);
}

void ProgramCase::launchWithoutDisplay(const Environment& environment,
                                       const std::vector<std::string>& arguments) {
    test_support::ChildOptions options;
    options.setEnvironment = environment;
    options.unsetEnvironment = {"DISPLAY"};
    start(options, "program", arguments);
}

bool ProgramCase::answer(const std::string& caption, const std::string& key) {
    std::string why;
    const bool answered = answerBox(*client_, *input_, caption, key, why);
    EXPECT_TRUE(answered) << why;
    return answered;
}

WindowId ProgramCase::waitForProgramWindow() {
    const WindowId window = client_->waitForWindow(programTitle, windowTimeout);
    EXPECT_NE(window, 0u) << "no window \"" << programTitle << "\" appeared";
    return window;
}

WindowId ProgramCase::launchAnswering(const std::string& key) {
    launch();
    return answer(startQuestion, key) ? waitForProgramWindow() : 0;
}

std::string ProgramCase::picturePath(const std::string& name) const {
    return picturePathFor(currentTestName() + "-" + name);
}

std::optional<Image> ProgramCase::pictureOfSwarm(WindowId window, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + pictureTimeout;
    std::optional<Image> picture;
    while (std::chrono::steady_clock::now() < deadline) {
        picture = look(window);
        if (picture && showsSwarm(*picture)) {
            writePng(*picture, picturePath(name));
            return picture;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    if (!picture) {
        ADD_FAILURE() << "the window could not be read (" << name << ")";
        return std::nullopt;
    }
    const std::string path = picturePath(name + "-not-a-swarm");
    writePng(*picture, path);
    ADD_FAILURE() << "the window never showed the swarm: " << surveyColours(*picture).lit
                  << " pixels lit of " << picture->pixels.size() << ", the last look is " << path;
    return std::nullopt;
}

// Half a second on: in the first frames the swarm is still at rest and one frame looks much like
// the next, so a picture taken at once could not tell a later frame from the same one.
std::optional<Image> ProgramCase::laterPicture(WindowId window, const Image& earlier,
                                               const std::string& name) {
    std::this_thread::sleep_for(momentLater);
    const auto deadline = std::chrono::steady_clock::now() + pictureTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        std::optional<Image> picture = pictureOfSwarm(window, name);
        if (!picture || countDifferences(*picture, earlier) > 0) {
            return picture;
        }
    }
    ADD_FAILURE() << "the picture stayed the same (" << name << ")";
    return std::nullopt;
}

// The replay costs about what the run cost the program, so the budget follows the run's length.
std::vector<FrameMatch> ProgramCase::framesOf(const std::vector<Image>& pictures, WindowId window) {
    // The program sets the viewport for 800x600 when it opens and for the client area on each
    // size change; a first frame may also have been drawn before the window was fitted to its
    // frame, when it was 800x600 itself.
    const std::optional<Rectangle> inside = lookArea(window);
    std::vector<Viewport> viewports{{800, 600}};
    if (inside && !(inside->width == 800 && inside->height == 600)) {
        viewports.push_back({inside->width, inside->height});
        viewports.push_back({800, 600, 600});
    }
    const auto budget = Milliseconds(static_cast<long>(3000 * secondsSinceLaunch()) + 10000);
    return matchFrames(pictures, viewports, budget);
}

void ProgramCase::expectMovingSwarm(WindowId window) {
    const std::optional<Image> first = pictureOfSwarm(window, "first");
    ASSERT_TRUE(first);
    const std::optional<Image> second = laterPicture(window, *first, "second");
    ASSERT_TRUE(second);
    for (const Image* picture : {&*first, &*second}) {
        const ColourSurvey survey = surveyColours(*picture);
        EXPECT_GE(survey.lit, 25 * 10);
        EXPECT_EQ(survey.offColour, 0) << "of " << survey.lit << " lit pixels";
    }
    const std::vector<FrameMatch> frames = framesOf({*first, *second}, window);
    EXPECT_GE(frames[0].score, confidentScore);
    EXPECT_GE(frames[1].score, confidentScore);
    EXPECT_GT(frames[1].frame, frames[0].frame);
}

std::optional<int> ProgramCase::endWithEscape(WindowId window) {
    EXPECT_TRUE(input_->holdKey(window, "Escape")) << input_->lastError();
    const std::optional<int> status = waitForExit();
    input_->releaseKey("Escape");
    return status;
}

std::optional<int> ProgramCase::waitForExit() {
    const std::optional<int> status = program_->waitFor(exitTimeout);
    EXPECT_TRUE(status) << "the program did not end within " << exitTimeout.count() << " ms";
    return status;
}

std::string ProgramCase::programErrors() const {
    return test_support::readFile(folder_.file("program.err"));
}

std::vector<int> ProgramCase::processesLeftAfter(Milliseconds timeout) const {
    const std::string entry = "XDG_RUNTIME_DIR=" + (folder_.path() / "runtime").string();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<int> left = test_support::processesWithEnvironment(entry);
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        left = test_support::processesWithEnvironment(entry);
    }
    return left;
}

double ProgramCase::secondsSinceLaunch() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - launchedAt_).count();
}

std::string ProgramCase::diagnostics() {
    std::string text = "--- " + currentTestName() + ", files kept in " + folder_.path().string() +
                       ", pictures in " + picturePathFor("") + "\n";
    if (client_ && client_->connected()) {
        text += "windows on " + server_->display() + ":\n" + client_->describeWindows();
    }
    text += "program stderr:\n" + programErrors();
    return text;
}

} // namespace tessarine::e2e
