// `make run` where there is a desktop: its script starts the program there, says the program's
// exit status when it is not 0 (after Escape, the Escape key's own 27) and still succeeds.
#include "program_case.h"

namespace tessarine::e2e {
namespace {

using MakeRun = ProgramCase;

TEST_F(MakeRun, SaysTheStatusThatEscapeLeavesAndSucceeds) {
    START_OR_SKIP(startDesktop(true));
    const WindowId window = launchAnswering("Escape"); // No: a window
    ASSERT_NE(window, 0u);
    EXPECT_EQ(endWithEscape(window), 0) << "the script's own status";
    const std::string said = test_support::readFile(folder_.file("program.out"));
    EXPECT_NE(said.find("answer the question, then Escape"), std::string::npos) << said;
    EXPECT_NE(said.find("tessarine ended with status 27"), std::string::npos) << said;
}

TEST_F(MakeRun, SaysNothingMoreAfterTheCloseButton) {
    START_OR_SKIP(startDesktop(true));
    const WindowId window = launchAnswering("Escape");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(client_->requestClose(window));
    EXPECT_EQ(waitForExit(), 0);
    const std::string said = test_support::readFile(folder_.file("program.out"));
    EXPECT_EQ(said.find("ended with status"), std::string::npos) << said;
}

} // namespace
} // namespace tessarine::e2e
