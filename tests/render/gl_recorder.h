// A stand-in for the GL and GLU entry points the renderer calls: each call is written to one log
// as text, arguments included, and nothing is drawn. Tests compare the log with a table.
#pragma once

#include <string>
#include <vector>

namespace tessarine::recorder {

std::vector<std::string>& callLog();

} // namespace tessarine::recorder
