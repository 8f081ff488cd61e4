// tessarine-capture through its real binary: arguments, the three outputs, failures, and the
// pictures of frames 1 and 300 against the committed references (exact on llvmpipe).
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "child_process.h"
#include "picture_files.h"
#include "private_devices.h"
#include "run_process.h"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test_support::ChildOptions;
using test_support::ChildProcess;
using test_support::Milliseconds;
using test_support::ProcessResult;
using test_support::runBounded;
using test_support::runProcess;
using tool_tests::makeFullDevice;
using tool_tests::Picture;
using tool_tests::PrivateMount;
using tool_tests::readGif;
using tool_tests::readPng;

ProcessResult capture(const std::vector<std::string>& arguments) {
    return runProcess(CAPTURE_BINARY, arguments);
}

int lineCount(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A fresh, empty folder per test, under the build folder.
class CaptureCli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(SCRATCH_FOLDER) / info->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }

    Picture frame(std::uint32_t n) {
        const std::string path = at("single-" + std::to_string(n) + ".png");
        const ProcessResult result = capture({"--frame", std::to_string(n), "-o", path});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const auto picture = readPng(path);
        EXPECT_TRUE(picture) << path;
        return picture.value_or(Picture{});
    }

    fs::path folder;
};

TEST_F(CaptureCli, BadArgumentsGiveOneUsageLineAndStatus2) {
    const std::string png = at("x.png");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frame", "1"},
        {"--frame", "0", "-o", png},
        {"--frame", "-1", "-o", png},
        {"--frame", "1x", "-o", png},
        {"--frame", "4294967296", "-o", png},
        {"--frame", "1", "-o", ""},
        {"--frame", "1", "--gif", png},
        {"--frame", "1", "--every", "2", "-o", png},
        {"--frame", "1", "--frame", "2", "-o", png},
        {"--frame", "1", "-o", png, "extra"},
        {"--frames", "5..3", "-o", png},
        {"--frames", "0..3", "-o", png},
        {"--frames", "1...3", "-o", png},
        {"--frames", "1..", "-o", png},
        {"--frames", "3", "-o", png},
        {"--frames", "1..3", "--every", "0", "-o", png},
        {"--frames", "1..3", "-o", png, "--gif", png},
        {"--frames", "1..3"},
        {"--frame", "1", "--frames", "1..3", "-o", png},
        {"--colour", "red", "--frame", "1", "-o", png},
    };
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& a : arguments) {
            joined += "'" + a + "' ";
        }
        SCOPED_TRACE(joined);
        const ProcessResult result = capture(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err.rfind("usage: tessarine-capture", 0), 0u) << result.err;
        EXPECT_EQ(lineCount(result.err), 1);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(namesIn(folder).empty());
}

// A regular file (or a name not yet taken) is named for its format; a folder, a device or
// /dev/stdout is not refused for its name (what a folder gets is told below).
TEST_F(CaptureCli, AFileNamedForAnotherFormatIsRefusedWithStatus2) {
    std::ofstream(at("old.jpg")) << "an older file";
    const struct {
        std::vector<std::string> arguments;
        const char* ending;
    } cases[] = {
        {{"--frame", "2", "-o", at("f2.jpg")}, ".png"},
        {{"--frame", "2", "-o", at("old.jpg")}, ".png"},
        {{"--frame", "2", "-o", at("png")}, ".png"},
        {{"--frames", "1..2", "--gif", at("x.png")}, ".gif"},
        {{"--frames", "1..2", "--gif", at("x.gif.tmp")}, ".gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ProcessResult result = capture(c.arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, "tessarine-capture: " + c.arguments.back() + " does not end in " +
                                  c.ending + "\n");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"old.jpg"});
    }
    for (const std::string name : {"f2.PNG", "f2.Png"}) {
        EXPECT_EQ(capture({"--frame", "2", "-o", at(name)}).exitStatus, 0) << name;
        EXPECT_TRUE(readPng(at(name))) << name;
    }
    EXPECT_EQ(capture({"--frame", "2", "-o", "/dev/null"}).exitStatus, 0);
}

TEST_F(CaptureCli, HelpGoesToStdoutWithStatus0AndNamesTheFormats) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ProcessResult result = capture({flag});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.rfind("usage: tessarine-capture", 0), 0u) << result.out;
        for (const char* said : {"PNG", "palette", "1, 2, 4 or 8 bits", "GIF89a", "/dev/stdout",
                                 "must end in .png or .gif", "Status"}) {
            EXPECT_NE(result.out.find(said), std::string::npos) << said;
        }
    }
}

// The rows come top first either way: Mesa turns them over while packing, and without its
// extension the tool turns them over itself. llvmpipe draws on the calling thread unless the
// user sets LP_NUM_THREADS; with its own threads the pixels are the same.
TEST_F(CaptureCli, FramesOneAndThreeHundredMatchTheReferences) {
    const std::pair<const char*, const char*> ways[] = {
        {"", ""}, {"MESA_EXTENSION_OVERRIDE", "-GL_MESA_pack_invert"}, {"LP_NUM_THREADS", "4"}};
    for (const auto& [variable, value] : ways) {
        for (const std::uint32_t n : {1u, 300u}) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06u.png", n);
            SCOPED_TRACE(std::string(name) + " " + variable + "=" + value);
            const auto reference = readPng((fs::path(REFERENCE_FOLDER) / name).string());
            ASSERT_TRUE(reference) << "missing reference " << name;
            if (*variable != '\0') {
                setenv(variable, value, 1);
            }
            const Picture actual = frame(n);
            if (*variable != '\0') {
                unsetenv(variable);
            }
            EXPECT_EQ(actual.width, 800);
            EXPECT_EQ(actual.height, 600);
            if (actual == *reference) {
                continue;
            }
            // Keep the picture where a person can look at it beside the reference.
            const fs::path kept = fs::path(SCRATCH_FOLDER) / ("actual-" + std::string(name));
            fs::copy_file(at("single-" + std::to_string(n) + ".png"), kept,
                          fs::copy_options::overwrite_existing);
            ADD_FAILURE() << "frame " << n
                          << " differs from the reference; actual picture: " << kept;
        }
    }
}

TEST_F(CaptureCli, FramesIntoAFolderAreTheSingleFramesByName) {
    const ProcessResult result = capture({"--frames", "2..7", "--every", "2", "-o", at("frames")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "") << "no progress bar when stderr is not a terminal";
    EXPECT_EQ(namesIn(folder / "frames"),
              (std::set<std::string>{"frame-000002.png", "frame-000004.png", "frame-000006.png"}));
    const auto fourth = readPng(at("frames/frame-000004.png"));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(*fourth, frame(4));
    EXPECT_NE(*fourth, frame(2)) << "the swarm moves from frame to frame";
}

TEST_F(CaptureCli, GifHoldsTheFramesExactlyAndLoops) {
    const ProcessResult result =
        capture({"--frames", "1..5", "--every", "2", "--gif", at("s.gif")});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"s.gif"});
    const auto animation = readGif(at("s.gif"));
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_TRUE(animation->loopsForever);
    EXPECT_EQ(animation->delays, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(animation->frames[0], frame(1));
    EXPECT_EQ(animation->frames[1], frame(3));
    EXPECT_EQ(animation->frames[2], frame(5));
}

TEST_F(CaptureCli, UnwritablePathsGiveOneLineAndStatus1AndLeaveNoFile) {
    std::ofstream(at("plain-file")) << "not a folder";
    fs::create_directories(folder / "a-folder");
    const std::vector<std::vector<std::string>> cases = {
        {"--frame", "1", "-o", at("plain-file/x.png")},
        {"--frame", "1", "-o", at("missing/x.png")},
        {"--frame", "1", "-o", at("a-folder")},
        {"--frames", "1..2", "-o", at("plain-file")},
        {"--frames", "1..2", "-o", at("missing/deeper")},
        {"--frames", "1..2", "--gif", at("missing/x.gif")},
        {"--frames", "1..2", "--gif", at("a-folder")},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        const ProcessResult result = capture(arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err.rfind("tessarine-capture: cannot", 0), 0u) << result.err;
        EXPECT_EQ(lineCount(result.err), 1);
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a-folder", "plain-file"}));
        EXPECT_TRUE(namesIn(folder / "a-folder").empty());
    }
}

TEST_F(CaptureCli, ExistingFileIsReplacedWhole) {
    std::ofstream(at("old.png")) << "an older, shorter file";
    ASSERT_EQ(capture({"--frame", "2", "-o", at("old.png")}).exitStatus, 0);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"old.png"});
    const auto replaced = readPng(at("old.png"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, frame(2));
}

TEST_F(CaptureCli, NoOffscreenOpenGlGivesOneLineAndStatus1) {
    // With no EGL vendor to load, there is no surfaceless platform.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", at("no-such-vendor.json").c_str(), 1);
    const ProcessResult result = capture({"--frame", "1", "-o", at("x.png")});
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.rfind("tessarine-capture: no offscreen OpenGL", 0), 0u) << result.err;
    EXPECT_EQ(lineCount(result.err), 1);
    EXPECT_TRUE(namesIn(folder).empty());
}

// What a run as root once did to them: a device node turned into a regular file, a link replaced
// by a plain file. A full device must fail with its own error and stay a device.
TEST_F(CaptureCli, AFullDeviceFailsWithItsErrorAndStaysADevice) {
    std::string whyNot;
    if (!makeFullDevice(at("full"), whyNot)) {
        GTEST_SKIP() << whyNot;
    }
    const std::vector<std::vector<std::string>> cases = {
        {"--frame", "1", "-o", at("full")},
        {"--frames", "1..40", "--gif", at("full")},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[2]);
        const ProcessResult result = capture(arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err,
                  "tessarine-capture: cannot write " + at("full") + ": No space left on device\n");
        EXPECT_TRUE(fs::is_character_file(at("full")));
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"full"});
    }
}

TEST_F(CaptureCli, AFifoIsWrittenStraightThrough) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    ChildProcess child(CAPTURE_BINARY, {"--frames", "1..2", "--gif", at("fifo")});
    ASSERT_TRUE(child.started());
    const std::string received = test_support::readFile(at("fifo")); // to the writer's close
    EXPECT_EQ(child.waitFor(Milliseconds(60000)), 0);
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"fifo"});
    std::ofstream(at("received.gif"), std::ios::binary) << received;
    const auto animation = readGif(at("received.gif"));
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_EQ(animation->frames[1], frame(2));
}

TEST_F(CaptureCli, DevStdoutWritesIntoThePipe) {
    const ProcessResult png = capture({"--frame", "3", "-o", "/dev/stdout"});
    ASSERT_EQ(png.exitStatus, 0) << png.err;
    std::ofstream(at("piped.png"), std::ios::binary) << png.out;
    const auto picture = readPng(at("piped.png"));
    ASSERT_TRUE(picture);
    const ProcessResult gif = capture({"--frames", "1..3", "--gif", "/dev/stdout"});
    ASSERT_EQ(gif.exitStatus, 0) << gif.err;
    std::ofstream(at("piped.gif"), std::ios::binary) << gif.out;
    const auto animation = readGif(at("piped.gif"));
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(*picture, frame(3));
    EXPECT_EQ(animation->frames[2], *picture);
}

TEST_F(CaptureCli, ASymbolicLinkIsFollowedToItsTarget) {
    fs::create_directories(folder / "real");
    std::ofstream(at("real/old.png")) << "an older file";
    fs::create_symlink("real/old.png", folder / "existing.png");
    fs::create_symlink("real/new.png", folder / "dangling.png");
    for (const std::string link : {"existing.png", "dangling.png"}) {
        SCOPED_TRACE(link);
        const ProcessResult result = capture({"--frame", "2", "-o", at(link)});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_TRUE(fs::is_symlink(folder / link));
    }
    EXPECT_EQ(namesIn(folder / "real"), (std::set<std::string>{"new.png", "old.png"}));
    const Picture second = frame(2);
    EXPECT_EQ(readPng(at("real/old.png")), second);
    EXPECT_EQ(readPng(at("real/new.png")), second);
}

// Long runs, stopped by each signal once the temporary file is there: it must go with the run,
// and the run must end by that signal (status 128 + its number), as a shell expects. Every signal
// that ends a process and can be caught, from a terminal, a timer, a limit or a fault.
TEST_F(CaptureCli, AnInterruptedRunLeavesNoTemporaryFile) {
    const rlimit noCore{0, 0}; // the faults would leave a core file each
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    const std::vector<std::vector<std::string>> runs = {
        {"--frames", "1..4000000000", "--gif", at("long.gif")},
        {"--frame", "4000000000", "-o", at("long.png")},
    };
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGUSR1,     SIGUSR2,
                           SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV,     SIGABRT,
                           SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS,  SIGRTMIN + 1};
    for (const auto& arguments : runs) {
        for (const int signal : signals) {
            SCOPED_TRACE(arguments.back() + " and signal " + strsignal(signal));
            fs::remove_all(folder); // whatever a case before left
            fs::create_directories(folder);
            // As from a terminal: a test run started in the background would hand on SIGINT
            // ignored, and the tool rightly leaves an ignored signal ignored.
            const auto previous = std::signal(signal, SIG_DFL);
            ChildProcess child(CAPTURE_BINARY, arguments);
            std::signal(signal, previous);
            ASSERT_TRUE(child.started());
            // The temporary file is made before the first frame is drawn.
            for (int tries = 0; tries < 600 && namesIn(folder).empty(); ++tries) {
                std::this_thread::sleep_for(Milliseconds(50));
            }
            ASSERT_EQ(namesIn(folder).size(), 1u);
            EXPECT_EQ(namesIn(folder).begin()->front(), '.');
            child.sendSignal(signal);
            EXPECT_EQ(child.waitFor(Milliseconds(30000)), 128 + signal);
            EXPECT_TRUE(namesIn(folder).empty());
        }
    }
}

// Past the file-size limit (ulimit -f, in 512-byte blocks) a write fails like any other, rather
// than ending the run by SIGXFSZ with half a temporary file left.
TEST_F(CaptureCli, TheFileSizeLimitFailsTheWriteAndLeavesNoFile) {
    const struct {
        const char* blocks;
        std::vector<std::string> arguments;
    } cases[] = {
        {"1", {"--frame", "300", "-o", at("x.png")}},
        {"20", {"--frames", "1..100", "--gif", at("x.gif")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> command = {
            "-c", std::string("ulimit -f ") + c.blocks + " && exec \"$0\" \"$@\"", CAPTURE_BINARY};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runProcess("/bin/sh", command);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err,
                  "tessarine-capture: cannot write " + c.arguments.back() + ": File too large\n");
        EXPECT_TRUE(namesIn(folder).empty());
    }
}

// A folder that cannot take a file is told before the first frame, not after four billion.
TEST_F(CaptureCli, AReadOnlyFolderIsFoundOutBeforeTheRun) {
    fs::create_directories(folder / "read-only");
    const PrivateMount readOnly(at("read-only"), "size=64k", true);
    if (!readOnly.mounted()) {
        GTEST_SKIP() << readOnly.whyNot();
    }
    const ProcessResult result =
        runBounded(CAPTURE_BINARY, {"--frames", "4000000000..4000000001", "-o", at("read-only")},
                   {}, Milliseconds(60000));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "tessarine-capture: cannot write in the folder " + at("read-only") +
                              ": Read-only file system\n");
}

// A file system that fills up part-way: the run fails with the device's error, the frames
// already written are whole, and neither a partial frame nor a temporary file is left.
TEST_F(CaptureCli, AFullFileSystemFailsAndLeavesOnlyWholeFrames) {
    fs::create_directories(folder / "small");
    const PrivateMount small(at("small"), "size=16k");
    if (!small.mounted()) {
        GTEST_SKIP() << small.whyNot();
    }
    const ProcessResult result = capture({"--frames", "1..100", "-o", at("small/frames")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find(": No space left on device\n"), std::string::npos) << result.err;
    EXPECT_EQ(lineCount(result.err), 1);
    const std::set<std::string> names = namesIn(folder / "small/frames");
    ASSERT_FALSE(names.empty());
    ASSERT_LT(names.size(), 100u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(name.front(), '.');
        const std::uint32_t n = std::uint32_t(std::stoul(name.substr(6, 6)));
        EXPECT_EQ(readPng(at("small/frames/" + name)), frame(n));
    }
}

} // namespace
} // namespace tessarine
