// The double's one record, its reset (the shipped records' too), and its handles: fixed values by
// kind, so that the log can name them and every reset numbers them from 1 again.
#include "double_state.h"

#include "common/message_queue.h"
#include "common/window_classes.h"

namespace tessarine::testdouble {

DoubleState& state() {
    static DoubleState record;
    return record;
}

void reset() {
    // Real contexts outlive nothing: give each back to the backend that made it.
    DoubleState& s = state();
    if (s.backend != nullptr) {
        if (s.current != nullptr)
            s.backend->makeCurrent(nullptr);
        for (ContextEntry& context : s.contexts)
            if (!context.deleted && context.real != nullptr)
                s.backend->destroyContext(context.real);
    }
    s = DoubleState{};
    common::windowList().windows.clear();
    common::windowList().focus = nullptr;
    common::threadQueue() = common::MessageQueue{};
    common::classRegistry() = common::ClassRegistry{};
}

HDC deviceHandle(std::size_t index) {
    return reinterpret_cast<HDC>((deviceKind << 16) + index + 1);
}

HGLRC contextHandle(std::size_t index) {
    return reinterpret_cast<HGLRC>((contextKind << 16) + index + 1);
}

namespace {
// The index behind a handle of one kind, or -1 when the value is not one of ours.
std::ptrdiff_t indexOf(const void* handle, std::uintptr_t kind, std::size_t size) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if ((value >> 16) != kind || (value & 0xFFFF) == 0 || (value & 0xFFFF) > size)
        return -1;
    return static_cast<std::ptrdiff_t>((value & 0xFFFF) - 1);
}
} // namespace

// Every window in the shipped list is one of the double's.
WindowEntry* findWindow(HWND window) {
    return static_cast<WindowEntry*>(common::findWindow(window));
}

DeviceContextEntry* findDevice(HDC dc) {
    const auto i = indexOf(dc, deviceKind, state().devices.size());
    return i < 0 ? nullptr : &state().devices[i];
}

ContextEntry* findContext(HGLRC context) {
    const auto i = indexOf(context, contextKind, state().contexts.size());
    if (i < 0 || state().contexts[i].deleted)
        return nullptr;
    return &state().contexts[i];
}

} // namespace tessarine::testdouble
