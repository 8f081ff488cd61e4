// The arguments of a call as the log writes them: handles by name, texts quoted, flags in hex.
#include <cstdio>

#include "double_state.h"
#include "message_names.h"

namespace tessarine::testdouble {

std::string nameOf(const void* handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0)
        return "null";
    if (handle == instanceHandle())
        return "instance";
    if (handle == iconHandle())
        return "icon";
    if (handle == cursorHandle())
        return "cursor";
    const std::vector<HWND>& windows = state().windows;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (handle == windows[i])
            return "hwnd" + std::to_string(i + 1);
    const std::uintptr_t kind = value >> 16;
    const std::uintptr_t serial = value & 0xFFFF;
    if (kind == windowKind)
        return "hwnd" + std::to_string(serial);
    if (kind == deviceKind)
        return "hdc" + std::to_string(serial);
    if (kind == contextKind)
        return "hglrc" + std::to_string(serial);
    return hex(value);
}

std::string quoted(const char* text) {
    if (text == nullptr)
        return "null";
    if (reinterpret_cast<std::uintptr_t>(text) <= 0xFFFF) { // an integer resource
        char number[24];
        std::snprintf(number, sizeof number, "#%ju",
                      static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(text)));
        return number;
    }
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c)
        out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return out + "\"";
}

std::string hex(std::uintmax_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%jx", value);
    return text;
}

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

std::string messageName(UINT message) {
    const char* name = test_support::messageName(message);
    return name != nullptr ? name : hex(message);
}

} // namespace tessarine::testdouble
