// The math verb: bit patterns in, bit patterns out, one a line.
#include "math_command.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "sim/maths/rounded/rounded_maths.h"
#include "tools/common/checked_output.h"

namespace tessarine::tools {
namespace {

std::optional<std::uint64_t> parseBits(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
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

// 16 digits and a carriage return, then one character more: enough to tell that a line is too
// long, so that an endless one (/dev/zero) is rejected at once instead of kept.
constexpr std::size_t longestKept = 18;

enum class Read { line, end, error };

// One line without its newline, cut at longestKept characters (the rest is never read).
Read readLine(std::FILE* in, char (&buffer)[longestKept], std::string_view& line) {
    std::size_t length = 0;
    int c = 0;
    while (length < longestKept && (c = std::fgetc(in)) != EOF && c != '\n')
        buffer[length++] = static_cast<char>(c);
    line = std::string_view(buffer, length);
    if (c == EOF && std::ferror(in))
        return Read::error;
    return c != EOF || length > 0 ? Read::line : Read::end;
}

} // namespace

int runMath(std::string_view function, std::FILE* in) {
    double (*const apply)(double) = function == "sin"    ? maths::rounded::sine
                                    : function == "cos"  ? maths::rounded::cosine
                                    : function == "acos" ? maths::rounded::arcCosine
                                                         : nullptr;
    if (apply == nullptr)
        return 2;
    char buffer[longestKept];
    std::string_view line;
    for (unsigned long number = 1;; ++number) {
        const Read read = readLine(in, buffer, line);
        if (read == Read::end)
            break;
        if (read == Read::error) {
            std::fprintf(stderr, "tessarine-trace: cannot read the input: %s\n",
                         std::strerror(errno));
            return 1;
        }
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
