// Rows on window classes, the module handle and the stock resources.
#include "contract.h"

namespace tessarine::contract {
namespace {

// Checks window class registration, the module handle and two stock resources through plain Win32
// calls, and offers the checks as table rows. Each check returns an empty string when the contract
// holds, otherwise text saying what differed. The classes that should work share this procedure,
// which leaves every message to DefWindowProcA.
LRESULT CALLBACK quietProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, code, wParam, lParam);
}

// Fields not set here stay zero. The structure keeps the pointer, not a copy, so the name must
// outlive it; callers pass literals.
WNDCLASSA classNamed(LPCSTR name) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = quietProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    return windowClass;
}

std::string registration() {
    const WNDCLASSA windowClass = classNamed("ContractRegistered");
    const ATOM atom = RegisterClassA(&windowClass);
    // Zero, the answer to a failed registration, is below 0xC000 too, so this one test covers
    // both.
    if (atom < 0xC000) {
        return "RegisterClassA answered " + hex(atom) + ", not an atom from 0xC000";
    }
    const WNDCLASSA sameName = classNamed("CONTRACTREGISTERED");
    if (RegisterClassA(&sameName) != 0) {
        return "a second class of the same name (in other case) was registered";
    }
    // The atom travels in the low word of the name pointer, so creation succeeds only if it
    // resolves to the class.
    const HWND window = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 10, 10,
                                        nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        return "the atom did not stand for the class's name";
    }
    DestroyWindow(window);
    return "";
}

// Windows takes a class without a procedure; a window of it never gets past WM_NCCREATE, which
// nothing answers.
std::string refusedClasses() {
    // Findings add up line by line, so one failure does not hide the next.
    std::string wrong;
    WNDCLASSA windowClass = classNamed("ContractNoProcedure");
    windowClass.lpfnWndProc = nullptr;
    if (RegisterClassA(&windowClass) == 0) {
        wrong += "a class without a procedure was refused\n";
    } else if (CreateWindowExA(0, "ContractNoProcedure", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr) != nullptr) {
        wrong += "a window of a class without a procedure was made\n";
    }
    // Starting afresh restores the procedure, leaving the empty name as the only reason for
    // refusal.
    windowClass = classNamed("");
    if (RegisterClassA(&windowClass) != 0) {
        wrong += "a class with an empty name was registered\n";
    }
    return wrong;
}

std::string stockObjects() {
    std::string wrong;
    if (GetModuleHandleA(nullptr) == nullptr) {
        wrong += "GetModuleHandleA(NULL) answered null\n";
    }
    if (LoadIconA(nullptr, IDI_WINLOGO) == nullptr) {
        wrong += "LoadIconA(NULL, IDI_WINLOGO) answered null\n";
    }
    if (LoadCursorA(nullptr, IDC_ARROW) == nullptr) {
        wrong += "LoadCursorA(NULL, IDC_ARROW) answered null\n";
    }
    return wrong;
}

} // namespace

// Built on the first call and kept, so the reference stays valid. The empty braces mean no
// implementation is excepted.
const std::vector<Row>& classRows() {
    static const std::vector<Row> rows{
        {"RegisterClassA answers an atom that stands for the name; a name is taken once",
         registration,
         {}},
        {"a class needs a name; one without a procedure registers but makes no window",
         refusedClasses,
         {}},
        {"the module handle, IDI_WINLOGO and IDC_ARROW exist", stockObjects, {}},
    };
    return rows;
}

} // namespace tessarine::contract
