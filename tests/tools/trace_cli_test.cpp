// The tracer through its real binary: its output is an interface compared byte for byte.
#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

#include "child_process.h"
#include "particle_field.h"
#include "private_devices.h"
#include "run_process.h"
#include "soak.h"
#include "state_digest.h"
#include "temporary_directory.h"
#include "vector_unit.h"

namespace tessarine {
namespace {

using test_support::ChildOptions;
using test_support::ChildProcess;
using test_support::Milliseconds;
using test_support::ProcessResult;
using test_support::readFile;
using test_support::runProcess;
using test_support::TemporaryDirectory;
using tool_tests::PrivateMount;

ProcessResult trace(const std::vector<std::string>& arguments) {
    return runProcess(TRACE_BINARY, arguments);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "index" then seven fields of exactly 8 lower-case hex digits, single spaces between.
bool isStateLine(const std::string& line) {
    std::istringstream stream(line);
    std::string field;
    stream >> field;
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    int fields = 0;
    while (stream >> field) {
        if (field.size() != 8 || field.find_first_not_of("0123456789abcdef") != std::string::npos) {
            return false;
        }
        ++fields;
    }
    return fields == 7 && line.find("  ") == std::string::npos;
}

std::string hex8(float value) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08x", std::bit_cast<std::uint32_t>(value));
    return buffer;
}

TEST(TraceCli, BadArgumentsGiveOneUsageLineAndStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"state"},
        {"frobnicate", "1"},
        {"state", "-1"},
        {"state", "1.5"},
        {"state", "abc"},
        {"state", "0x10"},
        {"state", ""},
        {"state", "+3"},
        {"state", "4294967296"},
        {"state", "99999999999999999999"},
        {"state", "1", "2"},
        {"points", "0"},
        {"points"},
        {"digest"},
        {"digest", "1", "x"},
        {"soak"},
        {"soak", "1", "2"},
        {"soak-crowded", "-5"},
        {"info", "1"},
    };
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& a : arguments) {
            joined += "'" + a + "' ";
        }
        SCOPED_TRACE(joined);
        const ProcessResult result = trace(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(linesOf(result.err).size(), 1u);
        EXPECT_EQ(result.err.rfind("usage: tessarine-trace", 0), 0u);
    }
}

TEST(TraceCli, StateIsOneLinePerParticleOfExactBits) {
    ParticleField field;
    field.scatterParticles();
    const ProcessResult result = trace({"state", "0"});
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    const auto lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), particleCount);
    EXPECT_EQ(result.out.back(), '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Particle& p = field.particles[i];
        const std::string expected = std::to_string(i) + " " + hex8(p.x) + " " + hex8(p.y) + " " +
                                     hex8(p.vx) + " " + hex8(p.vy) + " " + hex8(p.red) + " " +
                                     hex8(p.green) + " " + hex8(p.blue);
        EXPECT_TRUE(isStateLine(lines[i])) << lines[i];
        EXPECT_EQ(lines[i], expected);
    }
    EXPECT_EQ(lines[0], "0 3d9b2854 3ece4e1a 00000000 00000000 3f000000 00000000 00000000");
}

TEST(TraceCli, PointsOfStepNAreTheStateAfterNMinus1) {
    const auto points = linesOf(trace({"points", "3"}).out);
    const auto state = linesOf(trace({"state", "2"}).out);
    ASSERT_EQ(points.size(), particleCount);
    ASSERT_EQ(state.size(), particleCount);
    for (std::size_t i = 0; i < particleCount; ++i) {
        // points: index r g b a x y; state: index x y ...
        std::istringstream p(points[i]);
        std::istringstream s(state[i]);
        std::string pi, r, g, b, a, px, py, si, sx, sy;
        p >> pi >> r >> g >> b >> a >> px >> py;
        s >> si >> sx >> sy;
        EXPECT_EQ(pi, std::to_string(i));
        EXPECT_EQ(a, "3f800000");
        EXPECT_EQ(px, sx) << i;
        EXPECT_EQ(py, sy) << i;
    }
}

TEST(TraceCli, DigestMatchesTheStateAndKeepsTheOrderAsked) {
    ParticleField field;
    field.scatterParticles();
    const std::uint64_t at0 = stateDigest(field);
    DiscardSink sink;
    for (int i = 0; i < 5; ++i) {
        field.stepFrame(sink);
    }
    const std::uint64_t at5 = stateDigest(field);
    char expected[128];
    std::snprintf(expected, sizeof expected, "5 %016llx\n0 %016llx\n5 %016llx\n",
                  static_cast<unsigned long long>(at5), static_cast<unsigned long long>(at0),
                  static_cast<unsigned long long>(at5));
    const ProcessResult result = trace({"digest", "5", "0", "5"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, expected);
}

TEST(TraceCli, SoakPrintsTheLibrarysExtremesForBothStarts) {
    struct Case {
        const char* verb;
        ParticleField start;
    };
    ParticleField scattered;
    scattered.scatterParticles();
    for (Case c : {Case{"soak", scattered}, Case{"soak-crowded", tools::crowdedField()}}) {
        SCOPED_TRACE(c.verb);
        const tools::SoakReport report = tools::soak(c.start, 30);
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "steps 30\nlargest |x| %.9g\nlargest |y| %.9g\nlargest |vx| %.9g\n"
                      "largest |vy| %.9g\nfinite yes\n",
                      report.largestX, report.largestY, report.largestVx, report.largestVy);
        const ProcessResult result = trace({c.verb, "30"});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
}

TEST(TraceCli, InfoGivesWhatDecidesTheBitsOneFactALine) {
    const ProcessResult result = trace({"info"});
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    const auto lines = linesOf(result.out);
    const char* labels[] = {"version: tessarine ",         "compiler: ",        "target: ",
                            "doubles computed in: ",       "FLT_EVAL_METHOD: ", "maths library: ",
                            "x87 control word at entry: ", "vector unit: "};
    ASSERT_EQ(lines.size(), std::size(labels)) << result.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(labels[i], 0), 0u) << lines[i];
        EXPECT_GT(lines[i].size(), std::strlen(labels[i])) << lines[i];
        EXPECT_NE(lines[i].back(), ' ') << lines[i];
    }
    // The unit this processor takes, as the step in this process takes it: the last line.
    EXPECT_EQ(lines.back().rfind(std::string("vector unit: ") + step::vectorUnit() + " (", 0), 0u)
        << lines.back();
    EXPECT_EQ(lines[4], "FLT_EVAL_METHOD: " + std::to_string(FLT_EVAL_METHOD));
#if TESSARINE_SYSTEM_MATH
    EXPECT_EQ(lines[5], std::string("maths library: glibc ") + gnu_get_libc_version() + " libm");
#else
    EXPECT_EQ(lines[5], "maths library: tessarine's own (sin, cos, acos: correctly rounded)");
#endif
#if defined(__x86_64__)
    EXPECT_EQ(lines[2].rfind("target: x86_64-", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "doubles computed in: SSE2");
    // Linux hands every process the x87 as FNINIT leaves it (64-bit significands), and glibc's
    // start-up keeps it: read as it was, not as some code of ours left it.
    EXPECT_EQ(lines[6], "x87 control word at entry: 0x037F");
#endif
}

TEST(TraceCli, HelpGoesToStdoutWithStatus0AndSaysWhatEachVerbPrints) {
    for (const std::string flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        const ProcessResult result = trace({flag});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out.rfind("usage: tessarine-trace", 0), 0u) << result.out;
        for (const char* said :
             {"index x y vx vy red green blue", "index red green blue alpha x y", "FNV-1a",
              "finite yes", "8 hex digits", "Status", "1 a value stopped being finite",
              "a line given to math is not 16 hex digits"}) {
            EXPECT_NE(result.out.find(said), std::string::npos) << said;
        }
    }
}

// Runs the tracer with stdout sent to `output` and returns its status, with stderr in `err`.
int traceInto(const std::string& output, const std::vector<std::string>& arguments,
              std::string& err) {
    const TemporaryDirectory folder("tessarine-trace-err");
    ChildOptions options;
    options.outputPath = output;
    options.errorPath = folder.file("err");
    ChildProcess child(TRACE_BINARY, arguments, options);
    const std::optional<int> status = child.waitFor(Milliseconds(60000));
    err = readFile(options.errorPath);
    return status.value_or(-1);
}

// Every verb's output is an interface: a write that fails must not pass for a whole result.
TEST(TraceCli, AFailedWriteGivesOneLineAndStatus1) {
    const TemporaryDirectory folder("tessarine-trace");
    std::string whyNot;
    if (!tool_tests::makeFullDevice(folder.file("full"), whyNot)) {
        GTEST_SKIP() << whyNot;
    }
    const std::vector<std::vector<std::string>> verbs = {
        {"state", "3"}, {"points", "2"}, {"digest", "1", "2"}, {"soak", "10"}};
    for (const auto& arguments : verbs) {
        SCOPED_TRACE(arguments[0]);
        std::string err;
        EXPECT_EQ(traceInto(folder.file("full"), arguments, err), 1);
        EXPECT_EQ(err, "tessarine-trace: cannot write the output: No space left on device\n");
    }
}

TEST(TraceCli, AClosedStdoutGivesOneLineAndStatus1) {
    const ProcessResult result =
        runProcess("/bin/sh", {"-c", "exec \"$0\" state 3 >&-", TRACE_BINARY});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "tessarine-trace: cannot write the output: Bad file descriptor\n");
}

// A disk that fills up part-way: the file the shell made is left cut short, but the status says
// so; the state of 100 particles is about 7 KB and the disk takes 4.
TEST(TraceCli, AFullDiskGivesStatus1) {
    const TemporaryDirectory folder("tessarine-trace");
    std::filesystem::create_directories(folder.path() / "small");
    const PrivateMount small(folder.file("small"), "size=4k");
    if (!small.mounted()) {
        GTEST_SKIP() << small.whyNot();
    }
    std::string err;
    EXPECT_EQ(traceInto(folder.file("small/state.txt"), {"state", "3"}, err), 1);
    EXPECT_EQ(err, "tessarine-trace: cannot write the output: No space left on device\n");
    EXPECT_LT(readFile(folder.file("small/state.txt")).size(), 7000u);
}

// What a terminal shows of a run that never ends on its own, until the time left appears (or a
// minute has gone by).
std::string terminalOutputOf(const std::vector<std::string>& arguments) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    ChildOptions options;
    options.errorPath = ptsname(terminal);
    ChildProcess child(TRACE_BINARY, arguments, options);
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.find(" left") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{terminal, POLLIN, 0};
        char buffer[512];
        if (poll(&ready, 1, 100) == 1 && (ready.revents & POLLIN) != 0) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            seen.append(buffer, n > 0 ? std::size_t(n) : 0);
        }
    }
    child.kill();
    close(terminal);
    return seen;
}

TEST(TraceCli, ALongRunOnATerminalShowsItsRateAndTheTimeLeft) {
    const std::string seen = terminalOutputOf({"state", "4000000000"});
    const std::regex bar(R"(\r\[#* *\] +[0-9]+\.[0-9]% [0-9]+/4000000000  [0-9.]+[kM]? steps/s  )"
                         R"([0-9]+:[0-9]{2}:[0-9]{2} left)");
    EXPECT_TRUE(std::regex_search(seen, bar)) << seen;
}

TEST(StateDigest, IsFnv1aOverLittleEndianFloats) {
    // An all-zero field is 2800 zero bytes; FNV-1a of n zero bytes is the basis times prime^n.
    const ParticleField zero;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < 2800; ++i) {
        hash *= 0x100000001b3ull;
    }
    EXPECT_EQ(stateDigest(zero), hash);

    ParticleField one;
    one.particles[0].x = std::bit_cast<float>(0x3f800000u); // bytes 00 00 80 3f
    std::uint64_t expected = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : {0x00, 0x00, 0x80, 0x3f}) {
        expected = (expected ^ byte) * 0x100000001b3ull;
    }
    for (int i = 4; i < 2800; ++i) {
        expected *= 0x100000001b3ull;
    }
    EXPECT_EQ(stateDigest(one), expected);
}

} // namespace
} // namespace tessarine
