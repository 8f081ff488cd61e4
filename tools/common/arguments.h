// Strict parsing of the whole numbers the tools take on their command lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessarine::tools {

// A plain decimal from 0 to 4294967295: digits only, no sign, no spaces, no hex. Anything else
// (empty, "-1", "1e3", "0x10", too large) gives nothing.
std::optional<std::uint32_t> parseCount(std::string_view text);

} // namespace tessarine::tools
