// The tracer built for another architecture, run under qemu, against this build's: another
// instruction set, byte order and vector unit, compiled by another GCC back end, has to give the
// same bits. One CTest test per architecture runs this whole file (tests/cross/CMakeLists.txt),
// told the architecture by CROSS_BUILD, CROSS_RUNNER (qemu and its options), CROSS_TRIPLE,
// CROSS_UNIT (what must hold the step's pairs there), CROSS_STEPS (the longest digest) and
// CROSS_OBJDUMP (the target's disassembler).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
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

// Line by line, so that a difference names its first line and its count, not two whole outputs
// of 40,000 lines each.
void expectSameLines(const std::string& cross, const std::string& native) {
    const std::vector<std::string> crossLines = linesOf(cross);
    const std::vector<std::string> nativeLines = linesOf(native);
    EXPECT_EQ(crossLines.size(), nativeLines.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < std::min(crossLines.size(), nativeLines.size()); ++i) {
        if (crossLines[i] != nativeLines[i] && differing++ == 0) {
            ADD_FAILURE() << "first difference, line " << i + 1 << ": " << crossLines[i]
                          << " under qemu, " << nativeLines[i] << " natively";
        }
    }
    EXPECT_EQ(differing, 0u) << "lines that differ";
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
        expectSameLines(cross.out, native.out);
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

// No fused multiply-add anywhere in the step, its maths or the width check: every one of these
// targets has one (but 32-bit ARM's VFPv3, whose vmla.f64 rounds the product), and GCC contracts
// by default. The mnemonics, target by target: fmadd, fmsub, fnmadd, fnmsub, fmla, fmls (aarch64),
// vfma, vfms, vfnma, vfnms (ARM), fmadd.d and the rest (riscv64), fmadd, xsmadd*, xvmadd*, xvnmsub*
// and the rest (POWER), madbr, msdb, vfmadb, wfmsdb and the rest (z). Without the rule each of the
// FMA targets has some 200 of them, and the digests alone would not show it.
TEST_F(CrossTrace, NoFusedMultiplyAddInTheExactCode) {
    const std::regex fused(
        R"(\s(v?fn?m(add|sub)[a-z0-9.]*|fml[as]|vfn?m[as][a-z0-9.]*|x[sv]n?m(add|sub)[a-z]*)"
        R"(|[mn]?m[as][de]br?|[vw]fn?m[as][a-z]*)\s)");
    const std::string build = setting("CROSS_BUILD");
    const ProcessResult listing = test_support::runProcess(
        setting("CROSS_OBJDUMP"),
        {"-d", build + "/sim/libtessarine_sim.a", build + "/sim/maths/libtessarine_maths.a",
         build + "/tests/maths/vector/widths/libtessarine_vector_widths.a"});
    ASSERT_EQ(listing.exitStatus, 0) << listing.err;
    std::size_t instructions = 0;
    std::vector<std::string> found;
    for (const std::string& line : linesOf(listing.out)) {
        instructions += line.find('\t') != std::string::npos;
        if (std::regex_search(line, fused)) {
            found.push_back(line);
        }
    }
    EXPECT_GT(instructions, 10000u);
    EXPECT_EQ(found.size(), 0u) << "the first: " << (found.empty() ? "" : found.front());
}

} // namespace
} // namespace tessarine
