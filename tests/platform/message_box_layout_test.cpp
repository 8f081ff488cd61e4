// What each box type turns into: buttons left to right with their results and keys, and the icon.
#include "message_box_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarine::sdl {
namespace {

constexpr Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 escapeKey = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

struct Button {
    int result;
    Uint32 keys;
    bool operator==(const Button&) const = default;
};

std::vector<Button> buttonsOf(const MessageBoxLayout& layout) {
    std::vector<Button> buttons;
    for (const SDL_MessageBoxButtonData& button : layout.buttons) {
        buttons.push_back({button.buttonid, button.flags});
    }
    return buttons;
}

TEST(MessageBoxLayout, TypesGiveTheirButtonsAndIcons) {
    struct Case {
        UINT type;
        std::vector<Button> buttons;
        Uint32 icon;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, {{IDOK, returnKey | escapeKey}}, SDL_MESSAGEBOX_WARNING},
        {MB_OK | MB_ICONSTOP, {{IDOK, returnKey | escapeKey}}, SDL_MESSAGEBOX_ERROR},
        {MB_OK | MB_ICONINFORMATION, {{IDOK, returnKey | escapeKey}}, SDL_MESSAGEBOX_INFORMATION},
        {MB_YESNO | MB_ICONQUESTION,
         {{IDYES, returnKey}, {IDNO, escapeKey}},
         SDL_MESSAGEBOX_INFORMATION},
        {MB_YESNO | MB_ICONEXCLAMATION,
         {{IDYES, returnKey}, {IDNO, escapeKey}},
         SDL_MESSAGEBOX_WARNING},
        {MB_OKCANCEL, {{IDOK, returnKey}, {IDCANCEL, escapeKey}}, 0},
        {0x3 /* MB_YESNOCANCEL */, {}, 0},
    };
    for (const Case& c : cases) {
        const MessageBoxLayout layout = messageBoxLayout(c.type);
        EXPECT_EQ(buttonsOf(layout), c.buttons) << "type 0x" << std::hex << c.type;
        EXPECT_EQ(layout.iconFlags, c.icon) << "type 0x" << std::hex << c.type;
    }
}

} // namespace
} // namespace tessarine::sdl
