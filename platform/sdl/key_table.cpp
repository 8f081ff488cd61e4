// The key table: letters, digits, F-keys, editing and navigation keys, modifiers, the keypad and
// US-layout punctuation. Windows reports the left and right modifier keys as one virtual key
// (VK_SHIFT, VK_CONTROL, VK_MENU) in key messages, and so does this table.
#include "key_table.h"

#include <array>

namespace tessarine::sdl {
namespace {

// Narrows explicitly, because the braces in one() reject an implicit conversion from a WPARAM
// parameter to the WORD field.
constexpr WORD vk(WPARAM code) {
    return static_cast<WORD>(code);
}

// First and last are the same key, so the range test in virtualKeyFor matches that key alone and
// the offset is 0.
constexpr KeyRun one(SDL_Keycode key, WPARAM virtualKey) {
    return {key, key, vk(virtualKey)};
}

// A run is valid only where both numberings rise in step. F13 starts a second run because SDL's
// codes jump after F12, and keypad 0 stands alone because SDL puts it after 9 while Windows puts
// it before 1.
constexpr std::array keyRuns{
    KeyRun{SDLK_a, SDLK_z, 'A'},
    KeyRun{SDLK_0, SDLK_9, '0'},
    KeyRun{SDLK_F1, SDLK_F12, vk(VK_F1)},
    KeyRun{SDLK_F13, SDLK_F24, vk(VK_F1 + 12)},
    KeyRun{SDLK_KP_1, SDLK_KP_9, vk(VK_NUMPAD0 + 1)},
    one(SDLK_KP_0, VK_NUMPAD0),
    one(SDLK_KP_MULTIPLY, VK_MULTIPLY),
    one(SDLK_KP_PLUS, VK_ADD),
    one(SDLK_KP_MINUS, VK_SUBTRACT),
    one(SDLK_KP_PERIOD, VK_DECIMAL),
    one(SDLK_KP_DIVIDE, VK_DIVIDE),
    one(SDLK_KP_ENTER, VK_RETURN),
    one(SDLK_ESCAPE, VK_ESCAPE),
    one(SDLK_RETURN, VK_RETURN),
    one(SDLK_SPACE, VK_SPACE),
    one(SDLK_TAB, VK_TAB),
    one(SDLK_BACKSPACE, VK_BACK),
    one(SDLK_LEFT, VK_LEFT),
    one(SDLK_UP, VK_UP),
    one(SDLK_RIGHT, VK_RIGHT),
    one(SDLK_DOWN, VK_DOWN),
    one(SDLK_INSERT, VK_INSERT),
    one(SDLK_DELETE, VK_DELETE),
    one(SDLK_HOME, VK_HOME),
    one(SDLK_END, VK_END),
    one(SDLK_PAGEUP, VK_PRIOR),
    one(SDLK_PAGEDOWN, VK_NEXT),
    one(SDLK_PAUSE, VK_PAUSE),
    one(SDLK_PRINTSCREEN, VK_SNAPSHOT),
    one(SDLK_CAPSLOCK, VK_CAPITAL),
    one(SDLK_NUMLOCKCLEAR, VK_NUMLOCK),
    one(SDLK_SCROLLLOCK, VK_SCROLL),
    one(SDLK_LSHIFT, VK_SHIFT),
    one(SDLK_RSHIFT, VK_SHIFT),
    one(SDLK_LCTRL, VK_CONTROL),
    one(SDLK_RCTRL, VK_CONTROL),
    one(SDLK_LALT, VK_MENU),
    one(SDLK_RALT, VK_MENU),
    one(SDLK_LGUI, VK_LWIN),
    one(SDLK_RGUI, VK_RWIN),
    one(SDLK_APPLICATION, VK_APPS),
    one(SDLK_SEMICOLON, VK_OEM_1),
    one(SDLK_EQUALS, VK_OEM_PLUS),
    one(SDLK_COMMA, VK_OEM_COMMA),
    one(SDLK_MINUS, VK_OEM_MINUS),
    one(SDLK_PERIOD, VK_OEM_PERIOD),
    one(SDLK_SLASH, VK_OEM_2),
    one(SDLK_BACKQUOTE, VK_OEM_3),
    one(SDLK_LEFTBRACKET, VK_OEM_4),
    one(SDLK_BACKSLASH, VK_OEM_5),
    one(SDLK_RIGHTBRACKET, VK_OEM_6),
    one(SDLK_QUOTE, VK_OEM_7),
};

} // namespace

// Scans the runs in order and the first match wins, so an overlapping run added later in the table
// would be hidden.
WORD virtualKeyFor(SDL_Keycode key) {
    for (const KeyRun& run : keyRuns) {
        if (key >= run.first && key <= run.last) {
            // The offset into the run carries over: SDLK_c is 2 past SDLK_a, giving 'A' + 2 = 'C'.
            return static_cast<WORD>(run.firstVirtualKey + (key - run.first));
        }
    }
    // translateKey drops a key that gets 0, so no message is posted for it.
    return 0;
}

} // namespace tessarine::sdl
