// tessarine-trace math: bit patterns in, our correctly rounded results out, one a line.
#include <gtest/gtest.h>
#include <string>

#include "run_process.h"

namespace tessarine {
namespace {

using test_support::ProcessResult;

// The tracer's `math FUNCTION` with `input` on its standard input.
ProcessResult mathOf(const std::string& function, const std::string& input) {
    return test_support::runProcess(
        "/bin/sh",
        {"-c", "printf '%s' \"$2\" | exec \"$0\" math \"$1\"", TRACE_BINARY, function, input});
}

TEST(TraceMath, GivesEachResultAsBitsOneALine) {
    const struct {
        const char* function;
        const char* input;
        const char* output;
    } cases[] = {
        // Values from MPFR: the float pi, pi/2 (0x...60000000), the scatter's 359 radians, the
        // largest double.
        {"acos", "0000000000000000\n3ff0000000000000\nbff0000000000000\n",
         "3ff921fb54442d18\n0000000000000000\n400921fb54442d18\n"},
        {"sin", "400921FB60000000\r\n8000000000000000\n4076700000000000",
         "be7777a5cf72cec6\n8000000000000000\n3fe837e32fffdc26\n"},
        {"cos", "0000000000000000\n3ff921fb60000000\n", "3ff0000000000000\nbe6777a5cf72cecc\n"},
        {"cos", "7fefffffffffffff\n", "bfefffe62ecfab75\n"},  // the largest double: no NaN
        {"sin", "7ff0000000000000\n", "7ff8000000000000\n"},  // infinity: NaN
        {"acos", "3ff0000000000001\n", "7ff8000000000000\n"}, // outside [-1, 1]: NaN
        {"sin", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.input);
        const ProcessResult result = mathOf(c.function, c.input);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, c.output);
        EXPECT_EQ(result.err, "");
    }
}

TEST(TraceMath, StopsAtTheFirstLineThatIsNotAPattern) {
    const std::string longLine(100000, '0');
    for (const std::string& bad : std::initializer_list<std::string>{
             "3ff00000000000\n", "3ff00000000000000\n", "3ff000000000000g\n", " 3ff0000000000000\n",
             "\n", "0x3ff0000000000\n", "3ff0000000000000\r\r\n",
             longLine + "\n0000000000000000\n"}) {
        SCOPED_TRACE(bad.substr(0, 20));
        const ProcessResult result = mathOf("cos", "0000000000000000\n" + bad);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "3ff0000000000000\n"); // the line before it still answered
        EXPECT_EQ(result.err, "tessarine-trace: line 2 is not 16 hex digits\n");
    }
}

// The standard input as a shell redirection gives it: a line read no further than it must be, and
// a read that fails is an error, not the end of the input. A tracer that kept an endless line
// would run out of the address space it is given (AddressSanitizer needs all of it) or time out.
ProcessResult mathFrom(const std::string& redirection) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string bound;
#else
    const std::string bound = "ulimit -v 1048576; ";
#endif
    return test_support::runProcess(
        "/bin/sh", {"-c", bound + "exec timeout 60 \"$0\" math sin " + redirection, TRACE_BINARY});
}

TEST(TraceMath, RejectsAnEndlessLineAtOnceAndTellsAReadError) {
    const struct {
        const char* redirection;
        const char* err;
    } cases[] = {
        {"</dev/zero", "tessarine-trace: line 1 is not 16 hex digits\n"},
        {"</", "tessarine-trace: cannot read the input: Is a directory\n"},
        {"<&-", "tessarine-trace: cannot read the input: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirection);
        const ProcessResult result = mathFrom(c.redirection);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(TraceMath, AnUnknownFunctionIsABadArgument) {
    for (const char* function : {"tan", "", "SIN"}) {
        const ProcessResult result = mathOf(function, "0000000000000000\n");
        EXPECT_EQ(result.exitStatus, 2) << function;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("usage: tessarine-trace", 0), 0u);
    }
}

} // namespace
} // namespace tessarine
