// Both tools with their allocations failing one by one (and every one from the k-th on): each run
// either ends as if nothing had failed or with one line on stderr and status 1, never by a signal
// (std::terminate's abort), and no run of the capture leaves a temporary file behind.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <tuple>

#include "child_process.h"
#include "failing_allocations.h"
#include "temporary_directory.h"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test_support::AllocationSweep;
using test_support::ChildOptions;
using test_support::Environment;
using test_support::Milliseconds;
using test_support::ProcessResult;
using test_support::runBounded;
using test_support::TemporaryDirectory;

// What the GL driver and its shader compiler allocate is theirs: LLVM aborts on a failed
// allocation by design, and Mesa does not always check.
constexpr const char* graphicsLibraries =
    "libLLVM,_dri.so,libgallium,libEGL,libGL,libglapi,libgbm,libdrm,libexpat";

int lineCount(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

struct ToolCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* input; // the tracer's stdin, for math
};

// One line naming the tool, status 1; or the whole result, as without the preload. Counts the
// runs that failed.
void expectWholeOrOneLine(const char* tool, const ProcessResult& got, const ProcessResult& whole,
                          int& failures) {
    EXPECT_TRUE(got.exitStatus == 0 || got.exitStatus == 1) << got.exitStatus << got.err;
    if (got.exitStatus == 0) {
        EXPECT_EQ(got.out, whole.out);
        EXPECT_EQ(got.err, whole.err);
        return;
    }
    ++failures;
    EXPECT_EQ(lineCount(got.err), 1) << got.err;
    EXPECT_EQ(got.err.rfind(std::string(tool) + ": ", 0), 0u) << got.err;
}

// Sweeps `c` and checks each run; `afterRun` looks at what the run left. Returns the runs that
// failed.
int sweepTool(const char* tool, const char* binary, const ToolCase& c, bool onward,
              const char* skip, const std::function<void()>& beforeRun,
              const std::function<void()>& afterRun) {
    const TemporaryDirectory folder("tessarine-allocations-input");
    ChildOptions options;
    options.inputPath = folder.file("input");
    std::ofstream(options.inputPath) << c.input;
    beforeRun();
    const ProcessResult whole = runBounded(binary, c.arguments, options, Milliseconds(60000));
    EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    int failures = 0;
    const int runs = test_support::sweepFailingAllocations(
        {FAILING_ALLOCATOR, skip, onward, 1000}, [&](int k, const Environment& environment) {
            SCOPED_TRACE("allocation " + std::to_string(k));
            beforeRun();
            options.setEnvironment = environment;
            expectWholeOrOneLine(tool,
                                 runBounded(binary, c.arguments, options, Milliseconds(60000)),
                                 whole, failures);
            afterRun();
        });
    EXPECT_GT(runs, 0) << "no allocation was made to fail";
    EXPECT_LT(runs, 1000) << "the sweep never reached the end";
    return failures;
}

bool skipsWithoutPreload() {
    std::string whyNot;
    if (!test_support::failingAllocatorUsable(whyNot)) {
        std::cout << "skipped: " << whyNot << "\n";
        return true;
    }
    return false;
}

const char* modeName(bool onward) {
    return onward ? "FromTheKthOn" : "TheKthAlone";
}

class TracerAllocations : public ::testing::TestWithParam<bool> {};

TEST_P(TracerAllocations, EveryVerbEndsWithOneLineAndStatus1) {
    if (skipsWithoutPreload()) {
        GTEST_SKIP();
    }
    const ToolCase cases[] = {
        {"state", {"state", "3"}, ""},
        {"points", {"points", "2"}, ""},
        {"digest", {"digest", "2", "1", "2"}, ""},
        {"soak", {"soak", "10"}, ""},
        {"soak-crowded", {"soak-crowded", "10"}, ""},
        {"info", {"info"}, ""},
        {"math", {"math", "sin"}, "0000000000000000\n3ff0000000000000\n"},
        {"help", {"--help"}, ""},
    };
    int failures = 0;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        failures += sweepTool(
            "tessarine-trace", TRACE_BINARY, c, GetParam(), "", [] {}, [] {});
    }
    EXPECT_GT(failures, 0) << "every failure was absorbed: the sweep shows nothing";
}

INSTANTIATE_TEST_SUITE_P(Allocations, TracerAllocations, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return modeName(info.param);
                         });

// The three outputs, one test each. A run may leave the picture, or the folder and the whole
// frames written before it failed; none may leave a temporary (dot) file.
class CaptureAllocations : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(CaptureAllocations, EveryOutputEndsWithOneLineAndStatus1) {
    if (skipsWithoutPreload()) {
        GTEST_SKIP();
    }
    const TemporaryDirectory folder("tessarine-capture-allocations");
    const std::string out = folder.file("out");
    const ToolCase cases[] = {
        {"one PNG", {"--frame", "2", "-o", out + "/x.png"}, ""},
        {"GIF", {"--frames", "1..2", "--gif", out + "/x.gif"}, ""},
        {"folder", {"--frames", "1..2", "-o", out + "/frames"}, ""},
    };
    const ToolCase& c = cases[std::get<1>(GetParam())];
    const auto emptyOut = [&] {
        fs::remove_all(out);
        fs::create_directories(out);
    };
    const auto noTemporaryFile = [&] {
        for (const auto& entry : fs::recursive_directory_iterator(out)) {
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        }
    };
    const int failures = sweepTool("tessarine-capture", CAPTURE_BINARY, c, std::get<0>(GetParam()),
                                   graphicsLibraries, emptyOut, noTemporaryFile);
    EXPECT_GT(failures, 0) << "every failure was absorbed: the sweep shows nothing";
}

std::string captureCaseName(const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
    static const char* const outputs[] = {"Png", "Gif", "Folder"};
    return std::string(modeName(std::get<0>(info.param))) + outputs[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Allocations, CaptureAllocations,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::Values(0, 1, 2)),
                         captureCaseName);

} // namespace
} // namespace tessarine
