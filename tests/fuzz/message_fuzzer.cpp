// The message fuzzer: an arbitrary script of posted, sent and dropped messages runs through the
// real window procedure and main loop on the test double. Besides what the sanitizers catch, every
// run must keep these: the input state is exactly what the messages say (so the key table changes
// only below 256), the queue is taken in order, the loop ends where and how it should, the swarm
// takes one step per drawn frame and stays finite, and closing gives everything back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "display_window.h"
#include "fuzz_input.h"
#include "input_model.h"
#include "input_state.h"
#include "main_loop.h"
#include "program_reset.h"
#include "scene.h"
#include "soak.h"
#include "state_digest.h"
#include "win32_double.h"
#include "window_procedure.h"

namespace tessarine::fuzzing {
namespace {

namespace td = tessarine::testdouble;

constexpr int maxIdlePasses = 12;            // each drawn frame is a full step: keep runs short
constexpr WPARAM endOfScriptExitCode = 0x5C; // the quit posted when the script runs out
const HWND otherWindow = reinterpret_cast<HWND>(0x7777);

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "message fuzzer: %s\n", what);
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

struct Queued {
    bool toWindow;
    Message message;
};

struct Run {
    explicit Run(FuzzInput script) : script(script) {}

    FuzzInput script;
    InputModel model;
    std::deque<Queued> queue; // our copy of the double's posted messages
    bool quitPending = false; // PostQuitMessage's WM_QUIT, which comes after every posted one
    bool batchPosted = false; // messages wait to be taken before the next idle pass
    bool lastPeekIdle = false;
    bool escapeAtLastIdle = false;
    int idlePasses = 0;
    int framesDrawn = 0;
    WPARAM lastTaken = 0;
    LRESULT defaultResult = 0; // what DefWindowProcA answers unhandled messages with
};

Run* run = nullptr; // the hooks' view of the run in progress

// What all the scripts of this process added up to, printed when it ends: the figures of a run.
struct Totals {
    unsigned long long scripts = 0, posted = 0, sent = 0, idlePasses = 0, faults = 0;
    ~Totals() {
        std::fprintf(stderr,
                     "message fuzzer: %llu scripts, %llu messages posted and %llu sent, "
                     "%llu idle passes, %llu failed buffer swaps\n",
                     scripts, posted, sent, idlePasses, faults);
    }
} totals;

void expectModel(const char* when) {
    const bool same = std::memcmp(inputState.keyDown.data(), run->model.keyDown.data(), 256) == 0;
    if (!same || inputState.windowActive != run->model.windowActive) {
        fail(when);
    }
}

void post(bool toWindow, const Message& m) {
    ++totals.posted;
    run->queue.push_back({toWindow, m});
    if (toWindow) {
        td::postMessage(m.code, m.wParam, m.lParam);
    } else {
        td::postThreadMessage(m.code, m.wParam, m.lParam);
    }
}

// A message sent straight to a window procedure: handled ones answer 0 and never reach
// DefWindowProcA; the rest answer what DefWindowProcA says.
void send(HWND window, const Message& m) {
    expectModel("input state differs from the messages delivered before a sent one");
    ++totals.sent;
    const int passedOnBefore = td::callCount("DefWindowProcA");
    const LRESULT result = window == otherWindow
                               ? windowProcedure(window, m.code, m.wParam, m.lParam)
                               : td::sendMessage(m.code, m.wParam, m.lParam);
    run->model.deliver(m);
    const bool passedOn = td::callCount("DefWindowProcA") > passedOnBefore;
    check(passedOn != InputModel::handledByProcedure(m), "wrong messages passed to DefWindowProcA");
    const bool closes = m.code == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE &&
                        window != otherWindow; // the double sends WM_CLOSE for it, answered 0
    const LRESULT expected = InputModel::handledByProcedure(m) || closes ? 0 : run->defaultResult;
    check(result == expected, "the procedure's result is not the table's");
    expectModel("input state differs from the messages delivered");
}

// Reads the script until it lets the queue run dry, or to its end, which posts the last WM_QUIT.
void feedBatch() {
    FuzzInput& s = run->script;
    while (!s.exhausted()) {
        switch (s.operation()) {
        case Operation::postToWindow:
            post(true, s.message());
            run->batchPosted = true;
            break;
        case Operation::postToThread:
            post(false, s.message());
            run->batchPosted = true;
            break;
        case Operation::sendToWindow:
            send(td::programWindow(), s.message());
            break;
        case Operation::sendToOtherWindow:
            send(otherWindow, s.message());
            break;
        case Operation::failNextSwap:
            ++totals.faults;
            td::failCall("SwapBuffers", td::callCount("SwapBuffers") + 1);
            break;
        case Operation::setDefaultResult:
            run->defaultResult = static_cast<LRESULT>(s.value());
            td::setDefWindowProcResult(run->defaultResult);
            break;
        case Operation::letQueueRunDry:
        case Operation::count:
            if (run->idlePasses < maxIdlePasses) {
                return;
            }
            break;
        }
    }
    post(false, {WM_QUIT, endOfScriptExitCode, 0});
}

// Before every PeekMessageA: the script runs when the queue is empty, and an empty queue after
// it means an idle pass, whose effects are known in advance.
void beforePeek() {
    check(!(run->lastPeekIdle && run->escapeAtLastIdle), "the loop went on after Escape");
    expectModel("input state differs from the messages delivered before PeekMessageA");
    if (td::queuedMessages() == 0) {
        if (run->batchPosted) {
            run->batchPosted = false; // the batch is taken: this is its idle pass
        } else {
            feedBatch();
        }
    }
    run->lastPeekIdle = td::queuedMessages() == 0;
    if (run->lastPeekIdle) {
        ++totals.idlePasses;
        ++run->idlePasses;
        run->framesDrawn += run->model.windowActive ? 1 : 0;
        run->escapeAtLastIdle = run->model.keyDown[VK_ESCAPE];
    }
}

// TranslateMessage sees every message taken but WM_QUIT: it must be the next one queued.
void beforeTranslate() {
    const MSG taken = td::recordOf<MSG>(td::calls().back());
    check(taken.message != WM_QUIT, "WM_QUIT was translated");
    check(!run->queue.empty(), "a message was taken that nobody posted");
    const Queued expected = run->queue.front();
    run->queue.pop_front();
    check(taken.message == expected.message.code && taken.wParam == expected.message.wParam &&
              taken.lParam == expected.message.lParam,
          "messages were taken out of order");
    check((taken.hwnd != nullptr) == expected.toWindow, "a message reached the wrong window");
    run->lastTaken = taken.wParam;
}

void beforeDispatch() {
    expectModel("input state differs from the messages delivered before a dispatch");
    const MSG taken = td::recordOf<MSG>(td::calls().back());
    if (taken.hwnd != nullptr) {
        run->model.deliver({taken.message, taken.wParam, taken.lParam});
    }
}

void beforePostQuit() {
    run->quitPending = true;
}

void installHooks() {
    td::onCall("PeekMessageA", 0, beforePeek);
    td::onCall("TranslateMessage", 0, beforeTranslate);
    td::onCall("DispatchMessageA", 0, beforeDispatch);
    td::onCall("PostQuitMessage", 0, beforePostQuit);
}

// The field's digest after n steps from a start, worked out once per start.
std::uint64_t expectedDigest(bool crowded, int steps) {
    static std::vector<std::uint64_t> digests[2];
    std::vector<std::uint64_t>& known = digests[crowded];
    if (known.empty()) {
        ParticleField field = crowded ? tools::crowdedField() : ParticleField{};
        if (!crowded) {
            field.scatterParticles();
        }
        DiscardSink sink;
        for (int i = 0; i <= maxIdlePasses; ++i) {
            known.push_back(stateDigest(field));
            field.stepFrame(sink);
        }
    }
    return known.at(static_cast<std::size_t>(steps));
}

// How the loop ended decides what it returns: a WM_QUIT's wParam, or after Escape the wParam of
// the last message taken.
void checkEnd(int exitStatus) {
    check(!td::idleLimitReached(), "the loop did not end when the script did");
    if (!run->queue.empty()) {
        check(run->queue.front().message.code == WM_QUIT,
              "the loop ended on a message not WM_QUIT");
        check(exitStatus == static_cast<int>(run->queue.front().message.wParam),
              "the exit status is not the WM_QUIT's wParam");
    } else if (run->quitPending) {
        check(exitStatus == 0, "the exit status is not PostQuitMessage's 0");
    } else {
        check(run->lastPeekIdle && run->escapeAtLastIdle, "the loop ended without a reason");
        check(exitStatus == static_cast<int>(run->lastTaken),
              "the exit status after Escape is not the last message's wParam");
    }
    expectModel("input state differs from the messages delivered, at the end");
    const bool endedAtIdle = run->queue.empty() && !run->quitPending;
    check(td::callCount("SwapBuffers") == run->idlePasses - (endedAtIdle ? 1 : 0),
          "not one buffer swap per idle pass that went on");
}

void checkSwarm(bool crowded) {
    check(stateDigest(sceneRenderer.field) == expectedDigest(crowded, run->framesDrawn),
          "the swarm did not take exactly one step per drawn frame");
    check(!tools::findNonFinite(sceneRenderer.field, 0), "a value of the swarm is not finite");
}

void checkClosed() {
    check(!td::windowExists(td::programWindow()), "the window outlived the run");
    check(td::currentContext() == nullptr, "a context is still current after the run");
    check(!td::displayModeChanged() && td::cursorDisplayCount() == 0,
          "the display mode or cursor was not restored");
}

} // namespace
} // namespace tessarine::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessarine;
    using namespace tessarine::fuzzing;
    FuzzInput script(data, size);
    const std::uint8_t start = script.byte();
    const bool fullScreen = (start & 1) != 0;
    const bool crowded = (start & 2) != 0;

    testdouble::reset();
    resetProgramState();
    displayWindow.fullScreenMode = fullScreen;
    check(openDisplayWindow(), "the window did not open on the double");
    if (crowded) {
        sceneRenderer.field = tools::crowdedField();
    }
    // The model starts as the program's state at load: the open's messages must not change it.
    Run state(script);
    run = &state;
    installHooks();

    const int exitStatus = runMainLoop();
    checkEnd(exitStatus);
    checkSwarm(crowded);
    closeDisplayWindow();
    checkClosed();
    run = nullptr;
    testdouble::reset();
    ++totals.scripts;
    return 0;
}
