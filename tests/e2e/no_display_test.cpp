// The program where there is nothing to show anything on: no X server, no Wayland compositor.
// Every box it would have shown is told on stderr instead, and the run ends as a failed start.
#include "program_case.h"

#include <cstdlib>
#include <set>

#include "failing_allocations.h"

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

const std::vector<std::string> everyBoxInTurn{"[Start FullScreen?]",
                                              "Would You Like To Run In Fullscreen Mode?",
                                              "[Korro GL]",
                                              "The Requested Fullscreen Mode Is Not Supported By",
                                              "Your Video Card. Use Windowed Mode Instead?",
                                              "[ERROR]",
                                              "Program Will Now Close."};

TEST_F(NoDisplayRun, EndsWithStatusZeroAndTellsTheBoxesOnStderr) {
    launchWithoutDisplay();
    EXPECT_EQ(waitForExit(), 0);
    // A box that cannot be shown answers 0, taken as Yes; full screen then cannot be had, nor can
    // the fall-back question be asked, and 0 there is not Yes either.
    expectInOrder(programErrors(), everyBoxInTurn);
}

// The program has no options: whatever its command line says, it runs as it does without one.
TEST_F(NoDisplayRun, IgnoresItsCommandLine) {
    launchWithoutDisplay({}, {"--help", "--windowed", "-fullscreen", "800x600"});
    EXPECT_EQ(waitForExit(), 0);
    expectInOrder(programErrors(), everyBoxInTurn);
    EXPECT_EQ(programErrors().find("usage"), std::string::npos) << programErrors();
}

// The test itself may run where DISPLAY is set, as in any desktop terminal; the program it
// starts without a display must not inherit it. Here the test's DISPLAY is a server of its own,
// watched for anything the program might show on it.
TEST_F(NoDisplayRun, IgnoresTheDisplayOfTheTestsOwnEnvironment) {
    START_OR_SKIP(startDesktop(false));
    const char* before = std::getenv("DISPLAY");
    const std::optional<std::string> saved =
        before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    setenv("DISPLAY", server_->display().c_str(), 1);
    launchWithoutDisplay();
    saved ? setenv("DISPLAY", saved->c_str(), 1) : unsetenv("DISPLAY");
    EXPECT_EQ(waitForExit(), 0);
    EXPECT_TRUE(client_->titledWindows().empty()) << client_->describeWindows();
    expectInOrder(programErrors(), everyBoxInTurn);
}

// SDL's dummy and offscreen drivers start without any screen: the boxes would fail silently and
// the swarm would run where nobody sees it. The program treats them as no display at all.
class InvisibleDriverRun : public ProgramCase, public ::testing::WithParamInterface<const char*> {};

TEST_P(InvisibleDriverRun, IsTreatedAsNoDisplay) {
    launchWithoutDisplay({{"SDL_VIDEODRIVER", GetParam()}});
    EXPECT_EQ(waitForExit(), 0);
    expectInOrder(programErrors(), everyBoxInTurn);
    EXPECT_NE(programErrors().find(GetParam()), std::string::npos) << "the reason names the driver";
}

INSTANTIATE_TEST_SUITE_P(Drivers, InvisibleDriverRun, ::testing::Values("dummy", "offscreen"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The texts of the boxes captioned "ERROR": a failed start shows exactly one of them.
const std::set<std::string> errorTexts{"Failed To Register The Window Class.",
                                       "Program Will Now Close.",
                                       "Window Creation Error.",
                                       "Can't Create A GL Device Context.",
                                       "Can't Find A Suitable PixelFormat.",
                                       "Can't Set The PixelFormat.",
                                       "Can't Create A GL Rendering Context.",
                                       "Can't Activate The GL Rendering Context.",
                                       "Initialization Failed."};

// The one "ERROR" box told on stderr, or "" when there is not exactly one.
std::string theErrorBox(const std::string& errors) {
    const std::string caption = "[ERROR]\n    ";
    const std::size_t at = errors.find(caption);
    if (at == std::string::npos || errors.find(caption, at + 1) != std::string::npos) {
        return "";
    }
    const std::size_t from = at + caption.size();
    return errors.substr(from, errors.find('\n', from) - from);
}

// With its allocations failing one by one (or every one from the k-th on), the program still
// ends as its failure table says: one "ERROR" box, told on stderr, and status 0. What SDL and the
// display libraries allocate is left alone: SDL 2.26's hints crash on a name it could not copy.
class NoDisplayAllocations : public NoDisplayRun, public ::testing::WithParamInterface<bool> {};

TEST_P(NoDisplayAllocations, EndInTheFailureTable) {
    std::string whyNot;
    if (!test_support::failingAllocatorUsable(whyNot)) {
        GTEST_SKIP() << whyNot;
    }
    std::set<std::string> seen;
    const int runs = test_support::sweepFailingAllocations(
        {FAILING_ALLOCATOR, "libSDL2,libX11,libxcb,libwayland,libdbus,libdecor,libGL,libEGL",
         GetParam(), 2000},
        [&](int k, const test_support::Environment& environment) {
            SCOPED_TRACE("allocation " + std::to_string(k));
            launchWithoutDisplay(environment);
            EXPECT_EQ(waitForExit(), 0) << programErrors();
            const std::string box = theErrorBox(programErrors());
            EXPECT_EQ(errorTexts.count(box), 1u) << programErrors();
            seen.insert(box);
        });
    EXPECT_GT(runs, 0) << "no allocation was made to fail";
    EXPECT_LT(runs, 2000) << "the sweep never reached the end";
    EXPECT_EQ(seen.count("Failed To Register The Window Class."), 1u)
        << "no run failed the class registration for want of memory";
}

INSTANTIATE_TEST_SUITE_P(Allocations, NoDisplayAllocations, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FromTheKthOn" : "TheKthAlone";
                         });

} // namespace
} // namespace tessarine::e2e
