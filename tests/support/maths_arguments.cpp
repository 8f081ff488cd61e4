#include "maths_arguments.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "child_process.h"

namespace tessarine::test_support {
namespace {

void addLine(std::string& text, double x) {
    char line[20];
    std::snprintf(line, sizeof line, "%016llx\n",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(x)));
    text += line;
}

} // namespace

std::string mathsArgumentLines() {
    std::string text;
    const float pi = 3.14159274f; // the float just above pi
    for (int i = 0; i < 20000; ++i) {
        const float angle = -pi + 2.0f * pi * static_cast<float>(i) / 20000.0f;
        addLine(text, static_cast<double>(angle));
        addLine(text, static_cast<double>(angle) / static_cast<double>(pi));
    }
    for (const double centre : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        for (const double toward : {-2.0, 2.0}) {
            double x = centre;
            for (int i = 0; i < 8; ++i, x = std::nextafter(x, toward))
                addLine(text, x);
        }
    }
    for (const float centre : {pi, pi / 2}) {
        float x = centre;
        for (int i = 0; i < 8; ++i, x = std::nextafter(x, 0.0f)) {
            addLine(text, static_cast<double>(x));
            addLine(text, -static_cast<double>(x));
        }
    }
    // The large arguments, where the reduction's integer products run (in 32-bit halves where the
    // compiler has no 128-bit integer): 4,000 over every exponent from 2^10 to the largest double,
    // and the worst case of reduction for doubles, 6381956970095103 2^797, with its neighbours.
    for (int i = 0; i < 4000; ++i) {
        const double x = std::ldexp(1.0 + static_cast<double>(i % 1013) / 1013.0, 10 + i % 1014);
        addLine(text, i % 2 == 0 ? x : -x);
    }
    for (double x = std::ldexp(6381956970095103.0, 797), i = 0; i < 4;
         ++i, x = std::nextafter(x, 0))
        addLine(text, x);
    return text;
}

ProcessResult runMath(const std::vector<std::string>& command, const std::string& function,
                      const std::string& inputPath, int milliseconds) {
    std::vector<std::string> arguments{"-c", "exec \"$0\" \"$@\" math \"$FUNCTION\" < \"$INPUT\""};
    arguments.insert(arguments.end(), command.begin(), command.end());
    ChildOptions options;
    options.setEnvironment = {{"FUNCTION", function}, {"INPUT", inputPath}};
    return runBounded("/bin/sh", arguments, options, Milliseconds(milliseconds));
}

} // namespace tessarine::test_support
