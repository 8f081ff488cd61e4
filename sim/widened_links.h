// A test build's view into the step (TESSARINE_WIDENED_LINKS): there, some links' pull intervals
// are widened on purpose, so that their fast velocities are often wrong and have to be caught
// and taken again from the library. This counts how many the library took. Internal to sim/.
#pragma once

#include <cstdint>

namespace tessarine::step {

#if TESSARINE_WIDENED_LINKS
std::uint64_t linksFromLibrary();
#endif

} // namespace tessarine::step
