// tessarine-trace math sin|cos|acos: our correctly rounded functions over IEEE bit patterns, so
// that anyone can hold them against another library.
#pragma once

#include <cstdio>
#include <string_view>

namespace tessarine::tools {

// Reads one argument a line from `in` (16 hex digits, the double's bits, either case; a final
// carriage return is allowed) and prints each result the same way, in lower case, through the
// checked output. Returns 0, or 1 at the first line that is not such a pattern or when the input
// cannot be read (either named on stderr; the results before it stand). Returns 2 for a function
// it does not know.
int runMath(std::string_view function, std::FILE* in);

} // namespace tessarine::tools
