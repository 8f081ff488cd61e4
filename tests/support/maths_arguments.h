// Arguments for holding one build's `tessarine-trace math` against another's: lines of double
// bit patterns over the step's whole domains and the large arguments, and a way to feed them to
// a tracer.
#pragma once

#include <string>
#include <vector>

#include "run_process.h"

namespace tessarine::test_support {

// 20,000 floats spread over [-pi, pi] and as many quotients over [-1, 1], then the hard places:
// -1, -1/2, 0, 1/2, 1 and the doubles next to them, and the floats next to pi and pi/2; then
// large doubles of every exponent for sine and cosine. One pattern of 16 hex digits a line.
std::string mathsArgumentLines();

// `command... math FUNCTION < inputPath` (the command is a program and its first arguments, such
// as wine and the tracer), bounded by `milliseconds`.
ProcessResult runMath(const std::vector<std::string>& command, const std::string& function,
                      const std::string& inputPath, int milliseconds);

} // namespace tessarine::test_support
