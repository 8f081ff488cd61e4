// The tracer as WebAssembly under node against this build's: the same model, compiled by
// Emscripten's clang to another instruction set and run on its own C library's mathematics, has
// to give the same bits.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "child_process.h"
#include "maths_arguments.h"
#include "temporary_directory.h"

namespace tessarine {
namespace {

using test_support::ProcessResult;
using test_support::runProcess;

ProcessResult traceUnderNode(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{WEB_TRACE_SCRIPT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test_support::runBounded(NODE, command, {}, test_support::Milliseconds(120000));
}

std::vector<std::string> digests(int first, int last, std::vector<std::string> more) {
    std::vector<std::string> list{"digest"};
    for (int n = first; n <= last; ++n) {
        list.push_back(std::to_string(n));
    }
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

TEST(WebTrace, GivesTheSameBitsAsThisBuild) {
    const std::vector<std::vector<std::string>> cases = {
        {"state", "0"},  {"state", "1"},  {"state", "2"},     {"state", "50"},
        {"points", "1"}, {"points", "2"}, {"points", "1000"}, digests(0, 2000, {"10000", "20000"}),
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1] + (arguments.size() > 2 ? " ..." : ""));
        const ProcessResult native = runProcess(TRACE_BINARY, arguments);
        const ProcessResult web = traceUnderNode(arguments);
        ASSERT_EQ(native.exitStatus, 0);
        ASSERT_FALSE(native.out.empty());
        EXPECT_EQ(web.exitStatus, 0) << web.err;
        EXPECT_EQ(web.out, native.out);
        EXPECT_EQ(web.err, ""); // no progress bar: its stderr is no terminal
    }
}

// `info` under node: the browser's own facts, each line ending in its value (clang's version
// string has a space of its own at the end).
TEST(WebTrace, InfoNamesTheBrowsersUnitsLineByLine) {
    const ProcessResult web = traceUnderNode({"info"});
    ASSERT_EQ(web.exitStatus, 0) << web.err;
    std::size_t lines = 0;
    for (std::size_t end = web.out.find('\n'); end != std::string::npos;
         end = web.out.find('\n', end + 1), ++lines) {
        ASSERT_GT(end, 0u);
        EXPECT_NE(web.out[end - 1], ' ') << "line " << lines + 1 << " in:\n" << web.out;
    }
    const ProcessResult native = runProcess(TRACE_BINARY, {"info"});
    EXPECT_EQ(lines,
              static_cast<std::size_t>(std::count(native.out.begin(), native.out.end(), '\n')))
        << web.out;
    EXPECT_NE(web.out.find("\ncompiler: clang "), std::string::npos) << web.out;
    EXPECT_NE(web.out.find("\nvector unit: pairs (two lanes in WebAssembly simd128)\n"),
              std::string::npos)
        << web.out;
}

// A longer run, every 10,000th step: the sample of the million-step comparison that the test
// suite can afford.
TEST(WebTrace, GivesTheSameDigestsEvery10000Steps) {
    const std::vector<std::string> arguments{"digest", "10000", "20000", "30000", "40000"};
    const ProcessResult native = runProcess(TRACE_BINARY, arguments);
    const ProcessResult web = traceUnderNode(arguments);
    ASSERT_EQ(native.exitStatus, 0);
    EXPECT_EQ(web.exitStatus, 0) << web.err;
    EXPECT_EQ(web.out, native.out);
}

// `math` under node: our sine, cosine and arc cosine as WebAssembly give this build's bits on
// arguments spread over the whole of each domain, the hard places included.
TEST(WebTrace, OurMathsGiveTheSameBits) {
    test_support::TemporaryDirectory folder("tessarine-web-math");
    const std::string input = folder.file("arguments");
    std::ofstream(input) << test_support::mathsArgumentLines();
    for (const char* function : {"sin", "cos", "acos"}) {
        SCOPED_TRACE(function);
        const ProcessResult native = test_support::runMath({TRACE_BINARY}, function, input, 60000);
        const ProcessResult web =
            test_support::runMath({NODE, WEB_TRACE_SCRIPT}, function, input, 120000);
        ASSERT_EQ(native.exitStatus, 0) << native.err;
        EXPECT_GT(std::count(native.out.begin(), native.out.end(), '\n'), 40000);
        EXPECT_EQ(web.exitStatus, 0) << web.err;
        EXPECT_EQ(web.out, native.out);
    }
}

TEST(WebTrace, RefusesBadArgumentsWithStatus2) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"state"}, {"points", "0"}, {"state", "-1"}}) {
        const ProcessResult web = traceUnderNode(arguments);
        EXPECT_EQ(web.exitStatus, 2);
        EXPECT_EQ(web.out, "");
        EXPECT_EQ(web.err.rfind("usage: tessarine-trace", 0), 0u) << web.err;
    }
}

} // namespace
} // namespace tessarine
