// The tracer built for another architecture, run under qemu, against this build's: another
// instruction set, byte order and vector unit, compiled by another GCC back end, has to give the
// same bits. One CTest test per architecture runs this whole file (tests/cross/CMakeLists.txt),
// told the architecture by CROSS_BUILD, CROSS_RUNNER (qemu and its options), CROSS_TRIPLE,
// CROSS_UNIT (what must hold the step's pairs there) and CROSS_STEPS (the longest digest).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "maths_arguments.h"
#include "run_process.h"
#include "temporary_directory.h"

namespace tessarine {
namespace {

using test_support::ProcessResult;

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;) {
        all.push_back(word);
    }
    return all;
}

// The emulator and its options, then the program and its arguments.
std::vector<std::string> crossCommand(const std::string& program) {
    std::vector<std::string> command = words(setting("CROSS_RUNNER"));
    command.push_back(setting("CROSS_BUILD") + program);
    return command;
}
const char* const crossTrace = "/tools/trace/tessarine-trace";
const char* const crossWidths = "/tests/maths/vector/widths/tessarine-vector-widths";

ProcessResult underQemu(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = crossCommand(program);
    const std::string emulator = command.front();
    command.erase(command.begin());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return test_support::runBounded(emulator, command, {}, test_support::Milliseconds(600000));
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class CrossTrace : public ::testing::Test {
protected:
    void SetUp() override {
        if (setting("CROSS_BUILD").empty() || setting("CROSS_RUNNER").empty()) {
            GTEST_SKIP() << "runs as a cross.* test of make test-cross, which names the build";
        }
    }
};

// The lines that name the machine differ by design: the compiler (another back end), its target,
// where doubles are computed, the x87 (none) and the vector unit, each checked for what it must
// say. Every other line, FLT_EVAL_METHOD and the maths library among them, is the same.
TEST_F(CrossTrace, InfoAgreesButForTheLinesThatNameTheMachine) {
    const ProcessResult native = test_support::runProcess(TRACE_BINARY, {"info"});
    const ProcessResult cross = underQemu(crossTrace, {"info"});
    ASSERT_EQ(native.exitStatus, 0);
    ASSERT_EQ(cross.exitStatus, 0) << cross.err;
    const std::vector<std::string> nativeLines = linesOf(native.out);
    const std::vector<std::string> crossLines = linesOf(cross.out);
    ASSERT_EQ(crossLines.size(), nativeLines.size()) << cross.out;
    const std::vector<std::string> machine = {"compiler: ", "target: ", "doubles computed in: ",
                                              "x87 control word at entry: ", "vector unit: "};
    std::size_t compared = 0;
    for (std::size_t i = 0; i < crossLines.size(); ++i) {
        bool named = false;
        for (const std::string& label : machine) {
            named = named || nativeLines[i].rfind(label, 0) == 0;
        }
        if (!named) {
            EXPECT_EQ(crossLines[i], nativeLines[i]);
            ++compared;
        }
    }
    EXPECT_GE(compared, 2u);
    const std::string facts = "\n" + cross.out;
    for (const std::string& line :
         {"\ntarget: " + setting("CROSS_TRIPLE") + "\n",
          std::string("\ndoubles computed in: the target's own floating-point unit\n"),
          std::string("\nx87 control word at entry: none\n"),
          "\nvector unit: pairs (" + setting("CROSS_UNIT") + ")\n"}) {
        EXPECT_NE(facts.find(line), std::string::npos) << line << "in:\n" << cross.out;
    }
}

TEST_F(CrossTrace, GivesTheSameDigestsUpToTheLongestRun) {
    const unsigned long longest = std::stoul(setting("CROSS_STEPS"));
    std::vector<std::string> arguments{"digest"};
    for (const unsigned long n : {0ul, 1ul, 2ul, 10ul, 100ul, 1000ul, 10000ul, 100000ul}) {
        if (n <= longest) {
            arguments.push_back(std::to_string(n));
        }
    }
    ASSERT_EQ(arguments.back(), std::to_string(longest)) << "CROSS_STEPS: 1000, 10000 or 100000";
    const ProcessResult native = test_support::runProcess(TRACE_BINARY, arguments);
    const ProcessResult cross = underQemu(crossTrace, arguments);
    ASSERT_EQ(native.exitStatus, 0);
    ASSERT_EQ(linesOf(native.out).size(), arguments.size() - 1);
    EXPECT_EQ(cross.exitStatus, 0) << cross.err;
    EXPECT_EQ(cross.out, native.out);
    EXPECT_EQ(cross.err, "");
}

// Our sine, cosine and arc cosine over the whole of each domain and at the hard places.
TEST_F(CrossTrace, OurMathsGiveTheSameBits) {
    test_support::TemporaryDirectory folder("tessarine-cross-math");
    const std::string input = folder.file("arguments");
    std::ofstream(input) << test_support::mathsArgumentLines();
    for (const char* function : {"sin", "cos", "acos"}) {
        SCOPED_TRACE(function);
        const ProcessResult native = test_support::runMath({TRACE_BINARY}, function, input, 60000);
        const ProcessResult cross =
            test_support::runMath(crossCommand(crossTrace), function, input, 600000);
        ASSERT_EQ(native.exitStatus, 0) << native.err;
        EXPECT_GT(std::count(native.out.begin(), native.out.end(), '\n'), 40000);
        EXPECT_EQ(cross.exitStatus, 0) << cross.err;
        EXPECT_EQ(cross.out, native.out);
    }
}

// The step's vector maths at every width there give the bits they give here, and agree with one
// another: the whole-domain checks, run on eight lanes here, stand for the two lanes there.
TEST_F(CrossTrace, VectorMathsGiveTheSameBitsAtEveryWidth) {
    const ProcessResult native = test_support::runProcess(WIDTHS_BINARY, {});
    const ProcessResult cross = underQemu(crossWidths, {});
    ASSERT_EQ(native.exitStatus, 0) << native.err;
    EXPECT_EQ(cross.exitStatus, 0) << cross.err;
    std::vector<std::string> nativeLines = linesOf(native.out);
    std::vector<std::string> crossLines = linesOf(cross.out);
    ASSERT_EQ(nativeLines.size(), 4u) << native.out;
    ASSERT_EQ(crossLines.size(), 4u) << cross.out;
    EXPECT_EQ(crossLines[3], "lanes compared: 1 2 4 8");
    nativeLines.pop_back();
    crossLines.pop_back();
    EXPECT_EQ(crossLines, nativeLines);
}

} // namespace
} // namespace tessarine
