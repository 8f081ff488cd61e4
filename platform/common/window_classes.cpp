// Window classes, the module handle, and the stock icon and cursor, for every platform.
// Supported: RegisterClassA with a name (matched without regard to case, as Windows does) and
// class atoms in place of names. Missing: unregistering, class extra bytes, icons and cursors from
// resources (only the stock IDI_WINLOGO and IDC_ARROW exist; the cursor is the platform's arrow).
// RegisterClassA and the others are entry_points.cpp's (the test double has its own, which log).
#include "window_classes.h"

#include <new>
#include <strings.h>

namespace tessarine::common {
namespace {

// Stock objects need only be distinct and non-null: nothing reads through them.
struct StockObject {
    int id;
};
StockObject moduleObject{0};
StockObject winLogoIcon{32517};
StockObject arrowCursor{32512};

bool isAtom(LPCSTR nameOrAtom) {
    return reinterpret_cast<ULONG_PTR>(nameOrAtom) < 0x10000;
}

} // namespace

const WindowClass* findClass(const ClassRegistry& registry, LPCSTR nameOrAtom) {
    if (nameOrAtom == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<WindowClass>& windowClass : registry.classes) {
        const bool matches = isAtom(nameOrAtom)
                                 ? windowClass->atom == reinterpret_cast<ULONG_PTR>(nameOrAtom)
                                 : strcasecmp(windowClass->name.c_str(), nameOrAtom) == 0;
        if (matches) {
            return windowClass.get();
        }
    }
    return nullptr;
}

ATOM registerClass(ClassRegistry& registry, const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        isAtom(windowClass->lpszClassName) || *windowClass->lpszClassName == '\0' ||
        findClass(registry, windowClass->lpszClassName) != nullptr) {
        return 0;
    }
    if (registry.nextAtom == 0) { // all 16 384 class atoms are taken
        return 0;
    }
    try { // out of memory, registration fails as Windows' does, and takes no atom
        auto entry = std::make_unique<WindowClass>();
        entry->name = windowClass->lpszClassName;
        entry->atom = registry.nextAtom;
        entry->style = windowClass->style;
        entry->procedure = windowClass->lpfnWndProc;
        registry.classes.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return registry.nextAtom++;
}

ClassRegistry& classRegistry() {
    static ClassRegistry registry;
    return registry;
}

ATOM registerClass(const WNDCLASSA* windowClass) {
    return registerClass(classRegistry(), windowClass);
}

const WindowClass* findClass(LPCSTR nameOrAtom) {
    return findClass(classRegistry(), nameOrAtom);
}

HMODULE moduleHandle(LPCSTR moduleName) {
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleObject) : nullptr;
}

HICON stockIcon(HINSTANCE instance, LPCSTR iconName) {
    return instance == nullptr && iconName == IDI_WINLOGO ? reinterpret_cast<HICON>(&winLogoIcon)
                                                          : nullptr;
}

HCURSOR stockCursor(HINSTANCE instance, LPCSTR cursorName) {
    return instance == nullptr && cursorName == IDC_ARROW ? reinterpret_cast<HCURSOR>(&arrowCursor)
                                                          : nullptr;
}

} // namespace tessarine::common
