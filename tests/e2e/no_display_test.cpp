// The program where there is nothing to show anything on: no X server, no Wayland compositor.
// Every box it would have shown is told on stderr instead, and the run ends as a failed start.
#include "program_case.h"

namespace tessarine::e2e {
namespace {

using NoDisplayRun = ProgramCase;

// Each text must come after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = text.find(part, from);
        EXPECT_NE(at, std::string::npos) << "missing, or out of order: \"" << part << "\"";
        if (at != std::string::npos) {
            from = at + part.size();
        }
    }
}

TEST_F(NoDisplayRun, EndsWithStatusZeroAndTellsTheBoxesOnStderr) {
    launchWithoutDisplay();
    EXPECT_EQ(waitForExit(), 0);
    // A box that cannot be shown answers 0, taken as Yes; full screen then cannot be had, nor can
    // the fall-back question be asked, and 0 there is not Yes either.
    expectInOrder(programErrors(),
                  {"[Start FullScreen?]", "Would You Like To Run In Fullscreen Mode?",
                   "[Korro GL]", "The Requested Fullscreen Mode Is Not Supported By",
                   "Your Video Card. Use Windowed Mode Instead?", "[ERROR]",
                   "Program Will Now Close."});
}

} // namespace
} // namespace tessarine::e2e
