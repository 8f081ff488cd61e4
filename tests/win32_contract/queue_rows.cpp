// Rows on the message queue: the order of posted messages, WM_QUIT and input, the filters,
// PM_NOREMOVE, and what TranslateMessage and DispatchMessageA answer.
#include "contract.h"
#include "outside.h"

namespace tessarine::contract {
namespace {

// The offsets show in the procedure's answers, 101 to 103, and in the names describe gives them.
constexpr UINT first = firstPrivate + 1;
constexpr UINT second = firstPrivate + 2;
constexpr UINT third = firstPrivate + 3;
constexpr WORD key = 0x71; // F2: a key that makes no character, extended or not on any layout
// Leaves out the scan code and the extended-key bit, which belong to the keyboard and not to the
// state under test.
constexpr LPARAM stateBits = LPARAM(0xE0000000) | 0xFFFF; // transition, previous, Alt, repeat

// An active window with a press and a release of the key waiting for it, untaken; null, and why
// in `wrong`, when they never came.
HWND windowWithKeyWaiting(std::string& wrong) {
    const HWND window = createActiveWindow();
    if (window == nullptr) {
        wrong = "no active window";
        return nullptr;
    }
    // Pressed only now, because createActiveWindow drains the queue and would take the key with
    // it.
    pressKey(key, true);
    pressKey(key, false);
    // Waits up to about two seconds, 200 rounds of 10 ms. The pause is needed as well as the look,
    // for in the browser events arrive only when the page gets its turn.
    for (int i = 0; i < 200; ++i) {
        MSG message{};
        if (PeekMessageA(&message, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE) != FALSE) {
            return window; // the release, and so the press before it
        }
        pause(10);
    }
    wrong = "the key never reached the queue";
    return nullptr;
}

// Every name has a space before it, so expected texts in the rows begin with one, and an empty
// list gives empty text.
std::string codes(const std::vector<MSG>& taken) {
    std::string text;
    for (const MSG& message : taken) {
        text += ' '; // appended apart: GCC 12 warns falsely of " " + a string (-Wrestrict)
        text += describe(message.message);
    }
    return text;
}

// Windows keeps a PostQuitMessage as a flag, seen once the posted messages are taken, and input
// waits behind it.
std::string quitBetweenPostedAndInput() {
    // The second message is posted after PostQuitMessage and must still come before WM_QUIT, while
    // the key that was waiting before all of them must come last.
    std::string wrong;
    const HWND window = windowWithKeyWaiting(wrong);
    if (window == nullptr) {
        return wrong;
    }
    post(window, first, 0, 0);
    PostQuitMessage(7);
    post(window, second, 0, 0);
    std::vector<MSG> taken;
    MSG message{};
    // Five messages are expected; the limit of eight ends the loop if WM_QUIT keeps coming.
    // Nothing is dispatched, since only the order matters.
    while (taken.size() < 8 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        taken.push_back(message);
    }
    const std::string order = codes(taken);
    if (order != " WM_USER+1 WM_USER+2 WM_QUIT WM_KEYDOWN WM_KEYUP") {
        return "taken in the order" + order;
    }
    // The index is valid because the order just compared proves there are five messages, with
    // WM_QUIT third.
    if (taken[2].wParam != 7 || taken[2].hwnd != nullptr) {
        return "WM_QUIT did not carry PostQuitMessage's code, for no window";
    }
    return "";
}

std::string noRemoveLeavesTheMessage() {
    const HWND window = createActiveWindow();
    post(window, first, 11, 12);
    MSG peeked{};
    MSG taken{};
    // The order of the two calls is the test: the first looks without taking, so the second must
    // find the same message with its window and parameters.
    if (PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE) == FALSE ||
        PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE) == FALSE) {
        return "the posted message was not there";
    }
    if (peeked.message != first || taken.message != first || taken.hwnd != window ||
        taken.wParam != 11 || taken.lParam != 12) {
        return "PM_NOREMOVE did not leave the message as it was";
    }
    // A third look must find nothing, which shows that PM_REMOVE really took the message.
    return PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE) == FALSE
               ? ""
               : "PM_REMOVE left the message: " + describe(taken.message);
}

// The messages are taken in the reverse of their posting order, so the first two filters each have
// to pass over an older message that does not fit. The checks depend on one another: a message one
// filter misses is still there for the next.
std::string filtersHold() {
    const HWND window = createActiveWindow();
    post(window, first, 0, 0);
    post(nullptr, second, 0, 0);
    post(window, third, 0, 0);
    MSG message{};
    std::string wrong;
    if (PeekMessageA(&message, nullptr, third, third, PM_REMOVE) == FALSE ||
        message.message != third) {
        wrong += "the range filter did not take the third message first\n";
    }
    // The window value -1 asks for messages that belong to no window, so the older message for
    // `window` must be skipped.
    if (PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE) == FALSE ||
        message.message != second || message.hwnd != nullptr) {
        wrong += "the filter -1 did not take the thread's message\n";
    }
    if (PeekMessageA(&message, window, 0, 0, PM_REMOVE) == FALSE || message.message != first) {
        wrong += "the window filter did not take the window's message\n";
    }
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        wrong += "a message was left: " + describe(message.message) + "\n";
    }
    return wrong;
}

// WM_QUIT comes whatever the range filter says, as Windows documents, and whatever window the
// filter names (Wine's reference behaviour: it is the thread's, not a window's).
std::string quitAndTheFilters() {
    const HWND window = createActiveWindow();
    PostQuitMessage(3);
    MSG message{};
    std::string wrong;
    // The range from `first` to `third` holds private codes only and WM_QUIT lies outside it.
    // PM_NOREMOVE here and in the next check keeps the message for the ones that follow.
    if (PeekMessageA(&message, nullptr, first, third, PM_NOREMOVE) == FALSE ||
        message.message != WM_QUIT || message.wParam != 3) {
        wrong += "a range without WM_QUIT did not see WM_QUIT\n";
    }
    if (PeekMessageA(&message, window, 0, 0, PM_NOREMOVE) == FALSE || message.message != WM_QUIT) {
        wrong += "a window filter did not see WM_QUIT\n";
    }
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE || message.message != WM_QUIT) {
        // Returns at once, as the check for a second WM_QUIT means nothing when the first was
        // already gone.
        return wrong + "PM_NOREMOVE took WM_QUIT away\n";
    }
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        wrong += "WM_QUIT came twice, or something after it\n";
    }
    return wrong;
}

// Checks the key twice: as the queue gave it, in `taken`, and as the window procedure received it,
// in the log.
std::string keysAreInput() {
    std::string wrong;
    const HWND window = windowWithKeyWaiting(wrong);
    if (window == nullptr) {
        return wrong;
    }
    std::vector<MSG> taken;
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        taken.push_back(message);
        if (TranslateMessage(&message) == FALSE && message.message != WM_QUIT) {
            wrong += "TranslateMessage answered FALSE for " + describe(message.message) + "\n";
        }
        dispatch(message);
    }
    // Exactly two messages also shows that translation added no character. The elements read below
    // exist only because this check returns otherwise.
    if (codes(taken) != " WM_KEYDOWN WM_KEYUP") {
        return wrong + "the key came as" + codes(taken);
    }
    if (taken[0].hwnd != window || taken[0].wParam != key || taken[1].wParam != key) {
        wrong += "the key came for another window or as another key\n";
    }
    // The press has a repeat count of 1 and no other state bit, so 1. The release adds the
    // previous-state and transition bits, 0x40000000 and 0x80000000, so 0xC0000001.
    if ((taken[0].lParam & stateBits) != 1 || (taken[1].lParam & stateBits) != LPARAM(0xC0000001)) {
        wrong += "lParam's state bits " + hex(static_cast<unsigned long>(taken[0].lParam)) + " " +
                 hex(static_cast<unsigned long>(taken[1].lParam)) + "\n";
    }
    // Only wParam is asked for; the part of lParam that matters was compared above, and its scan
    // code may differ.
    return wrong + compare({{WM_KEYDOWN, posted | wparam, key}, {WM_KEYUP, posted | wparam, key}},
                           messageLog());
}

// Uses messages made by hand for no window, so it needs neither a window nor real input.
std::string translateAnswers() {
    MSG message{nullptr, firstPrivate, 0, 0, 0, {}};
    std::string wrong;
    if (TranslateMessage(&message) != FALSE) {
        wrong += "TranslateMessage answered nonzero for a message of the program's own\n";
    }
    for (const UINT code : {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}) {
        message = MSG{nullptr, code, 0x71, 1, 0, {}};
        if (TranslateMessage(&message) == FALSE) {
            wrong += "TranslateMessage answered FALSE for " + describe(code) + "\n";
        }
    }
    return wrong;
}

std::string dispatchAnswersTheProcedure() {
    const HWND window = createActiveWindow();
    post(window, second, 0, 0);
    post(nullptr, third, 0, 0);
    MSG message{};
    std::string wrong;
    // `second` is firstPrivate + 2, for which loggingProcedure answers 2 + 100.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE || dispatch(message) != 102) {
        wrong += "DispatchMessageA did not answer what the procedure answered\n";
    }
    // With no window there is no procedure to call, so the answer is 0. The comparison below
    // confirms it: the log holds the window's message and nothing else.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) == FALSE || dispatch(message) != 0) {
        wrong += "a thread message was dispatched somewhere\n";
    }
    return wrong + compare({{second, posted}}, messageLog());
}

// One message is for the window and one for the thread, so the row shows both that the first is
// dropped and that the second survives the window. They are posted before DestroyWindow and looked
// for only after it.
std::string destroyedWindowsMessagesGo() {
    const HWND window = createActiveWindow();
    post(window, first, 0, 0);
    post(nullptr, second, 0, 0);
    DestroyWindow(window);
    MSG message{};
    std::vector<MSG> taken;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        taken.push_back(message);
    }
    return codes(taken) == " WM_USER+2" ? "" : "after DestroyWindow the queue held" + codes(taken);
}

} // namespace

// The names are also what the program's argument is searched for in, so a run can be limited to
// the rows whose name contains it. None of these rows has an exception, so each must hold on every
// implementation.
const std::vector<Row>& queueRows() {
    static const std::vector<Row> rows{
        {"posted messages, before and after PostQuitMessage, then WM_QUIT, then input",
         quitBetweenPostedAndInput,
         {}},
        {"PM_NOREMOVE leaves a message for PM_REMOVE", noRemoveLeavesTheMessage, {}},
        {"range, window and thread (-1) filters take only what they name", filtersHold, {}},
        {"WM_QUIT comes under any range and window filter; PM_NOREMOVE keeps it; it comes once",
         quitAndTheFilters,
         {}},
        {"keys are posted to the focus window, with their state bits, and translated",
         keysAreInput,
         {}},
        {"TranslateMessage answers nonzero for the key messages only", translateAnswers, {}},
        {"DispatchMessageA answers the procedure's result; a thread message goes nowhere",
         dispatchAnswersTheProcedure,
         {}},
        {"a destroyed window's posted messages go with it", destroyedWindowsMessagesGo, {}},
    };
    return rows;
}

} // namespace tessarine::contract
