// Reads a count as the tools take it: decimal digits only, no sign, no blanks, nothing above
// 2^32 - 1, so that a mistyped argument is refused instead of read as some other number.
#include "arguments.h"

namespace tessarine::tools {

std::optional<std::uint32_t> parseCount(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace tessarine::tools
