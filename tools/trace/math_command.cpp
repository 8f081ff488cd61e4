// The math verb: bit patterns in, bit patterns out, one a line.
#include "math_command.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/maths/rounded/rounded_maths.h"
#include "tools/common/checked_output.h"

namespace tessarine::tools {
namespace {

std::optional<std::uint64_t> parseBits(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() != 16)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (const char c : line) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        bits = (bits << 4) | static_cast<std::uint64_t>(digit);
    }
    return bits;
}

// One line without its newline; false at the end of the input. Overlong lines are kept whole
// so that they are rejected, not split into patterns.
bool readLine(std::FILE* in, std::string& line) {
    line.clear();
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    return c != EOF || !line.empty();
}

} // namespace

int runMath(std::string_view function, std::FILE* in) {
    double (*const apply)(double) = function == "sin"    ? maths::rounded::sine
                                    : function == "cos"  ? maths::rounded::cosine
                                    : function == "acos" ? maths::rounded::arcCosine
                                                         : nullptr;
    if (apply == nullptr)
        return 2;
    std::string line;
    for (unsigned long number = 1; readLine(in, line); ++number) {
        const std::optional<std::uint64_t> bits = parseBits(line);
        if (!bits) {
            std::fprintf(stderr, "tessarine-trace: line %lu is not 16 hex digits\n", number);
            return 1;
        }
        const double result = apply(std::bit_cast<double>(*bits));
        printOutput("%016llx\n",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(result)));
    }
    return 0;
}

} // namespace tessarine::tools
