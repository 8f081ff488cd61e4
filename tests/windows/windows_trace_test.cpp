// The Windows tracer under Wine against this build's: the same model, compiled by MinGW-w64 with
// SSE2 doubles and run on another C library's mathematics, has to give the same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "maths_arguments.h"
#include "temporary_directory.h"
#include "wine_environment.h"

namespace tessarine {
namespace {

using test_support::ProcessResult;
using test_support::runProcess;

// The Windows C library writes text with CR LF; the content is what must agree.
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Through files, not pipes: the services that Wine starts along with a program inherit its
// output and keep it open long after the program has ended.
ProcessResult underWine(const char* program, const std::vector<std::string>& arguments) {
    windows::useTestWine();
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ProcessResult result =
        test_support::runBounded(WINE, command, {}, test_support::Milliseconds(120000));
    result.out = withoutCarriageReturns(result.out);
    result.err = withoutCarriageReturns(result.err);
    return result;
}

ProcessResult traceUnderWine(const std::vector<std::string>& arguments) {
    return underWine(WINDOWS_TRACE_BINARY, arguments);
}

std::vector<std::string> counts(int first, int last) {
    std::vector<std::string> list{"digest"};
    for (int n = first; n <= last; ++n) {
        list.push_back(std::to_string(n));
    }
    return list;
}

TEST(WindowsTrace, GivesTheSameBitsAsThisBuild) {
    // clang-format off
    const std::vector<std::vector<std::string>> cases = {
        {"state", "0"},
        {"state", "1"},
        {"state", "2"},
        {"state", "50"},
        {"points", "1"},
        {"points", "2"},
        counts(1, 2000),
    };
    // clang-format on
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1] + (arguments.size() > 2 ? " ..." : ""));
        const ProcessResult native = runProcess(TRACE_BINARY, arguments);
        const ProcessResult windows = traceUnderWine(arguments);
        ASSERT_EQ(native.exitStatus, 0);
        ASSERT_FALSE(native.out.empty());
        EXPECT_EQ(windows.exitStatus, 0) << windows.err;
        EXPECT_EQ(windows.out, native.out);
    }
}

// A longer run, every 10,000th step: the sample of the million-step comparison that the test
// suite can afford.
TEST(WindowsTrace, GivesTheSameDigestsEvery10000Steps) {
    const std::vector<std::string> arguments{"digest", "10000", "20000"};
    const ProcessResult native = runProcess(TRACE_BINARY, arguments);
    const ProcessResult windows = traceUnderWine(arguments);
    ASSERT_EQ(native.exitStatus, 0);
    EXPECT_EQ(windows.exitStatus, 0) << windows.err;
    EXPECT_EQ(windows.out, native.out);
}

// `math` under Wine: our sine, cosine and arc cosine compiled for i686 give this build's bits on
// arguments spread over the whole of each domain, the hard places included.
TEST(WindowsTrace, OurMathsGiveTheSameBits) {
    test_support::TemporaryDirectory folder("tessarine-wine-math");
    const std::string input = folder.file("arguments");
    std::ofstream(input) << test_support::mathsArgumentLines();
    windows::useTestWine();
    for (const char* function : {"sin", "cos", "acos"}) {
        SCOPED_TRACE(function);
        const ProcessResult native = test_support::runMath({TRACE_BINARY}, function, input, 60000);
        const ProcessResult windows =
            test_support::runMath({WINE, WINDOWS_TRACE_BINARY}, function, input, 120000);
        ASSERT_EQ(native.exitStatus, 0) << native.err;
        EXPECT_GT(std::count(native.out.begin(), native.out.end(), '\n'), 40000);
        EXPECT_EQ(windows.exitStatus, 0) << windows.err;
        EXPECT_EQ(withoutCarriageReturns(windows.out), native.out);
    }
}

// The start-up sets the x87 as a Windows program's C library expects (53-bit significands, round
// to nearest, every exception masked) before main, and before WinMain in a GUI program linked as
// tessarine.exe is; the tracer also says that its own doubles never touch the x87.
TEST(WindowsTrace, StartsWithTheX87AtDoublePrecision) {
    const ProcessResult info = traceUnderWine({"info"});
    ASSERT_EQ(info.exitStatus, 0) << info.err;
    for (const char* line :
         {"\ncompiler: GCC ", "\ntarget: i686-w64-mingw32\n", "\ndoubles computed in: SSE2\n",
          "\nFLT_EVAL_METHOD: 0\n",
          "\nmaths library: tessarine's own (sin, cos, acos: correctly rounded)\n",
          "\nx87 control word at entry: 0x027F\n", "\nvector unit: pairs (two lanes in SSE2)\n"}) {
        EXPECT_NE(info.out.find(line), std::string::npos) << line << "in:\n" << info.out;
    }
    const ProcessResult program = underWine(WINDOWS_X87_ENTRY_BINARY, {});
    EXPECT_EQ(program.exitStatus, 0) << program.err;
    EXPECT_EQ(program.out, "x87 control word at entry: 0x027F\n");
}

TEST(WindowsTrace, RefusesBadArgumentsWithStatus2) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"state"}, {"points", "0"}, {"state", "-1"}}) {
        const ProcessResult windows = traceUnderWine(arguments);
        EXPECT_EQ(windows.exitStatus, 2);
        EXPECT_EQ(windows.out, "");
        EXPECT_EQ(windows.err.rfind("usage: tessarine-trace", 0), 0u) << windows.err;
    }
}

} // namespace
} // namespace tessarine
