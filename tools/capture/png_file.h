// PNG output through libpng: 8-bit RGB, rows top first, written whole or not at all.
#pragma once

#include <string>

#include "offscreen_context.h"

namespace tessarine::capture {

// False, with whyNot set to one line, when the file cannot be written; the final name is then
// left as it was.
bool writePng(const std::string& path, const offscreen::Rgba8Image& image, std::string& whyNot);

} // namespace tessarine::capture
