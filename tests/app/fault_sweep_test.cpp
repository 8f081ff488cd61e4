// The fault sweep: the whole program (question, open, loop, close) runs once on the double to
// record which platform operations it makes; then, for every operation and every one of its
// calls, a fresh run has that one call fail. Each run must show the boxes of the documented table
// in order, give back every handle it acquired exactly once, and end with the right status. A
// second sweep pairs each failed open with each failed release of the close that follows it.
#include <algorithm>
#include <map>

#include "app_fixture.h"
#include "main_loop.h"

namespace tessarine::app_tests {
namespace {

constexpr WPARAM quitCode = 7; // the run's WM_QUIT, waiting in the queue from the start

const std::string question =
    box("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", 0x24);
const std::string fallBack = box("The Requested Fullscreen Mode Is Not Supported By\n"
                                 "Your Video Card. Use Windowed Mode Instead?",
                                 "Korro GL", 0x34);

enum class Effect {
    openFails, // an ERROR box once everything is given back; the run ends with 0
    reported,  // a SHUTDOWN ERROR box right after the failed release; the close goes on
    fallsBack, // the fall-back question; its first button (Yes) goes on in a window
};

struct Documented {
    const char* name;
    int nth; // which call of that operation in a run with no failure
    Effect effect;
    const char* text;
};

// Every call whose failure the user is told of. Any other call may fail unnoticed: its result is
// not tested (the module handle, icon, cursor, showing and focusing, message handling, the
// display restore, the cursor count), or it is the start-up question, whose failure means Yes.
const Documented documented[] = {
    {"RegisterClassA", 1, Effect::openFails, "Failed To Register The Window Class."},
    {"ChangeDisplaySettingsA", 1, Effect::fallsBack, nullptr},
    {"CreateWindowExA", 1, Effect::openFails, "Window Creation Error."},
    // The first is WM_NCCREATE's: its failure (0) refuses the window, as on Windows.
    {"DefWindowProcA", 1, Effect::openFails, "Window Creation Error."},
    {"GetDC", 1, Effect::openFails, "Can't Create A GL Device Context."},
    {"ChoosePixelFormat", 1, Effect::openFails, "Can't Find A Suitable PixelFormat."},
    {"SetPixelFormat", 1, Effect::openFails, "Can't Set The PixelFormat."},
    {"wglCreateContext", 1, Effect::openFails, "Can't Create A GL Rendering Context."},
    {"wglMakeCurrent", 1, Effect::openFails, "Can't Activate The GL Rendering Context."},
    {"wglMakeCurrent", 2, Effect::reported, "Release Of DC And RC Failed."},
    {"wglDeleteContext", 1, Effect::reported, "Release Rendering Context Failed."},
    {"ReleaseDC", 1, Effect::reported, "Release Device Context Failed."},
    {"DestroyWindow", 1, Effect::reported, "Could Not Release hWnd."},
};

const Documented* documentedFailure(const std::string& name, int nth) {
    for (const Documented& row : documented)
        if (name == row.name && nth == row.nth)
            return &row;
    return nullptr;
}

std::string boxFor(const Documented& row) {
    switch (row.effect) {
    case Effect::openFails:
        return errorBox(row.text);
    case Effect::reported:
        return shutdownBox(row.text);
    case Effect::fallsBack:
        return fallBack;
    }
    return {};
}

struct Fault {
    std::string name;
    int nth;
};

struct SweepCase {
    bool fullScreen;
    std::vector<Fault> faults;
};

std::string describe(const SweepCase& c) {
    std::string text = c.fullScreen ? "FullScreen" : "Windowed";
    for (const Fault& f : c.faults)
        text += "_" + f.name + "_" + std::to_string(f.nth);
    return text;
}

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << describe(c);
}

// One run of the whole program from a fresh start; returns its exit status.
int runProgram(const SweepCase& c) {
    td::reset();
    resetProgramState();
    td::answerMessageBoxes({c.fullScreen ? IDYES : IDNO});
    for (const Fault& f : c.faults)
        td::failCall(f.name, f.nth);
    td::postThreadMessage(WM_QUIT, quitCode);
    return WinMain(nullptr, nullptr, nullptr, 0);
}

// Every operation of a run, with its number among the calls of that operation, in log order.
// Deliveries to the window procedure are the double's doing, not operations of the program.
std::vector<Fault> operationsOf(const std::vector<td::Call>& log, std::size_t from = 0) {
    std::map<std::string, int> seen;
    std::vector<Fault> operations;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].name == "windowProcedure")
            continue;
        const int nth = ++seen[log[i].name];
        if (i >= from)
            operations.push_back({log[i].name, nth});
    }
    return operations;
}

std::vector<SweepCase> singleFaults() {
    std::vector<SweepCase> cases;
    for (const bool fullScreen : {false, true}) {
        runProgram({fullScreen, {}});
        for (const Fault& operation : operationsOf(td::calls()))
            cases.push_back({fullScreen, {operation}});
    }
    td::reset();
    return cases;
}

// Each open that fails after the display-mode step, paired with each release its close makes.
std::vector<SweepCase> openAndReleaseFaults() {
    std::vector<SweepCase> cases;
    for (const SweepCase& single : singleFaults()) {
        const Documented* row = documentedFailure(single.faults[0].name, single.faults[0].nth);
        if (row == nullptr || row->effect != Effect::openFails)
            continue;
        runProgram(single);
        const auto log = td::calls();
        const auto failedAt = std::find_if(log.begin(), log.end(), [&](const td::Call& call) {
            return call.name == single.faults[0].name;
        });
        const auto from = static_cast<std::size_t>(failedAt - log.begin()) + 1;
        for (const Fault& later : operationsOf(log, from)) {
            const Documented* release = documentedFailure(later.name, later.nth);
            if (release != nullptr && release->effect == Effect::reported)
                cases.push_back({single.fullScreen, {single.faults[0], later}});
        }
    }
    td::reset();
    return cases;
}

// The boxes the documented table promises, in order: the question, then each release's report as
// it fails, then the open's error, after the close.
std::vector<std::string> expectedBoxes(const SweepCase& c, bool& openFails) {
    std::vector<std::string> boxes = {question};
    std::string openError;
    openFails = false;
    for (const Fault& f : c.faults) {
        const Documented* row = documentedFailure(f.name, f.nth);
        if (row != nullptr && row->effect == Effect::openFails) {
            openFails = true;
            openError = boxFor(*row);
        } else if (row != nullptr) {
            boxes.push_back(boxFor(*row));
        }
    }
    if (openFails)
        boxes.push_back(openError);
    return boxes;
}

int countOf(const std::vector<std::string>& calls, const std::string& text) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), text));
}

bool failed(const SweepCase& c, const std::string& name, int nth) {
    return std::any_of(c.faults.begin(), c.faults.end(),
                       [&](const Fault& f) { return f.name == name && f.nth == nth; });
}

// Acquired: the call was made and not made to fail. Given back: its release was called once
// (whatever the release answered), with the handle acquired, and never for anything else.
void expectEachHandleGivenBackOnce(const SweepCase& c) {
    const std::vector<std::string> calls = programCalls();
    const auto acquired = [&](const char* name) {
        return td::callCount(name) > 0 && !failed(c, name, 1) ? 1 : 0;
    };
    // A failed WM_NCCREATE (the first DefWindowProcA) refuses the window as a failed call does.
    const int window = acquired("CreateWindowExA") * (failed(c, "DefWindowProcA", 1) ? 0 : 1);
    const int device = acquired("GetDC");
    const int context = acquired("wglCreateContext");
    // The question may fail and so choose full screen: the log, not the case, tells.
    const int mode =
        countOf(calls, fullScreenRequest) == 1 && !failed(c, "ChangeDisplaySettingsA", 1);
    EXPECT_EQ(countOf(calls, "DestroyWindow(hwnd1)"), window);
    EXPECT_EQ(td::callCount("DestroyWindow"), window);
    EXPECT_EQ(countOf(calls, "ReleaseDC(hwnd1, hdc1)"), device);
    EXPECT_EQ(td::callCount("ReleaseDC"), device);
    EXPECT_EQ(countOf(calls, "wglMakeCurrent(null, null)"), context);
    EXPECT_EQ(countOf(calls, "wglDeleteContext(hglrc1)"), context);
    EXPECT_EQ(td::callCount("wglDeleteContext"), context);
    EXPECT_EQ(countOf(calls, "ChangeDisplaySettingsA(null, 0x0)"), mode);
    EXPECT_EQ(countOf(calls, "ShowCursor(1)"), countOf(calls, "ShowCursor(0)"));
    EXPECT_EQ(td::currentContext(), nullptr);
    // A failed restore or destruction leaves its resource behind: the program had no more to do.
    if (!failed(c, "ChangeDisplaySettingsA", 2)) {
        EXPECT_FALSE(td::displayModeChanged());
    }
    if (!failed(c, "DestroyWindow", 1)) {
        EXPECT_FALSE(td::windowExists(td::programWindow()));
    }
}

// A release's report comes straight after the release; the open's error is the very last call.
void expectBoxesInPlace(const SweepCase& c, bool openFails) {
    const std::vector<Fault> operations = operationsOf(td::calls());
    for (const Fault& f : c.faults) {
        const Documented* row = documentedFailure(f.name, f.nth);
        if (row == nullptr || row->effect != Effect::reported)
            continue;
        const auto at = std::find_if(operations.begin(), operations.end(), [&](const Fault& o) {
            return o.name == f.name && o.nth == f.nth;
        });
        ASSERT_NE(at, operations.end());
        ASSERT_NE(at + 1, operations.end());
        EXPECT_EQ((at + 1)->name, "MessageBoxA") << f.name << " is not reported at once";
    }
    if (openFails) {
        EXPECT_EQ(td::calls().back().name, "MessageBoxA") << "the error is not the last word";
    }
}

class FaultSweep : public AppTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(FaultSweep, BoxesInOrderAndEveryHandleGivenBackOnce) {
    const SweepCase& c = GetParam();
    const int exitStatus = runProgram(c);

    bool openFails = false;
    expectSequence(callsNamed({"MessageBoxA"}), expectedBoxes(c, openFails));
    EXPECT_EQ(exitStatus, openFails ? 0 : static_cast<int>(quitCode));
    expectEachHandleGivenBackOnce(c);
    expectBoxesInPlace(c, openFails);
}

std::string caseTitle(const ::testing::TestParamInfo<SweepCase>& info) {
    return describe(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FaultSweep, ::testing::ValuesIn(singleFaults()), caseTitle);
INSTANTIATE_TEST_SUITE_P(OpenThenRelease, FaultSweep, ::testing::ValuesIn(openAndReleaseFaults()),
                         caseTitle);

// The sweep is only as good as the run it was generated from: it must reach every documented row.
TEST(FaultSweepCoverage, EveryDocumentedFailureIsSwept) {
    const std::vector<SweepCase> cases = singleFaults();
    for (const Documented& row : documented) {
        const bool swept = std::any_of(cases.begin(), cases.end(), [&](const SweepCase& c) {
            return c.faults[0].name == row.name && c.faults[0].nth == row.nth;
        });
        EXPECT_TRUE(swept) << row.name << " call " << row.nth << " is never made";
    }
}

} // namespace
} // namespace tessarine::app_tests
