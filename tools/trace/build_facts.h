// What decides the bits of a run besides the source: printed by `tessarine-trace info`.
#pragma once

namespace tessarine::tools {

// One fact a line: the version, the compiler and its target, where doubles are computed,
// FLT_EVAL_METHOD, the maths library, the x87 control word at entry and the step's vector unit.
void printBuildFacts();

} // namespace tessarine::tools
