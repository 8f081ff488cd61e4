// The key table, by the kinds of key it covers, and keys it leaves out.
#include "key_table.h"

#include <SDL_keyboard.h>

#include <gtest/gtest.h>

namespace tessarine::sdl {
namespace {

TEST(KeyTable, SdlKeysBecomeVirtualKeys) {
    struct Case {
        SDL_Keycode key;
        WPARAM virtualKey;
    };
    const Case cases[] = {
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, VK_F1},
        {SDLK_F12, VK_F1 + 11},
        {SDLK_F13, VK_F1 + 12},
        {SDLK_F24, VK_F1 + 23},
        {SDLK_ESCAPE, VK_ESCAPE},
        {SDLK_RETURN, VK_RETURN},
        {SDLK_SPACE, VK_SPACE},
        {SDLK_TAB, VK_TAB},
        {SDLK_BACKSPACE, VK_BACK},
        {SDLK_LEFT, VK_LEFT},
        {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},
        {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},
        {SDLK_RALT, VK_MENU},
        {SDLK_LGUI, VK_LWIN},
        {SDLK_KP_0, VK_NUMPAD0},
        {SDLK_KP_1, VK_NUMPAD0 + 1},
        {SDLK_KP_9, VK_NUMPAD0 + 9},
        {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_KP_PLUS, VK_ADD},
        {SDLK_KP_DIVIDE, VK_DIVIDE},
        {SDLK_PAGEUP, VK_PRIOR},
        {SDLK_DELETE, VK_DELETE},
        {SDLK_SEMICOLON, VK_OEM_1},
        {SDLK_QUOTE, VK_OEM_7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeyFor(c.key), c.virtualKey) << SDL_GetKeyName(c.key);
    }
}

TEST(KeyTable, KeysWithoutAVirtualKeyGiveZero) {
    for (const SDL_Keycode key : {SDLK_UNKNOWN, SDLK_MUTE, SDLK_AUDIOPLAY, SDLK_KP_EQUALS}) {
        EXPECT_EQ(virtualKeyFor(key), 0) << SDL_GetKeyName(key);
    }
}

} // namespace
} // namespace tessarine::sdl
