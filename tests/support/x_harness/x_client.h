// The test's own look at an X screen, through Xlib: which windows are there and where, what they
// show, whether the cursor is hidden, and the one request a window manager makes of a program
// (WM_DELETE_WINDOW). Errors about windows that went away meanwhile are expected, not fatal.
#pragma once

#include "child_process.h"
#include "image.h"

#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace tessarine::e2e {

using WindowId = unsigned long;
using test_support::Milliseconds;

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rectangle&) const = default;
};

struct TitledWindow {
    WindowId id;
    std::string title;
    bool viewable;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    WindowId root() const;
    Rectangle screen() const;

    // Every window that has a title (WM_NAME or _NET_WM_NAME), at any depth below the root.
    std::vector<TitledWindow> titledWindows();
    // The viewable window with exactly this title, or 0.
    WindowId findWindow(const std::string& title);
    WindowId waitForWindow(const std::string& title, Milliseconds timeout);
    bool waitUntilNoWindow(const std::string& title, Milliseconds timeout);
    bool waitForWindowManager(Milliseconds timeout);
    std::string describeWindows(); // one line per titled window, for failure messages
    // Polls until the root has no child window at all, mapped or not, titled or not (what
    // `xwininfo -root -tree` would list): no client has a window left on the screen.
    bool waitUntilScreenEmpty(Milliseconds timeout);

    // In root coordinates: the window itself, and its outer frame (its ancestor just below the
    // root, borders included; the window itself when no window manager frames it).
    std::optional<Rectangle> geometry(WindowId window);
    std::optional<Rectangle> outerGeometry(WindowId window);
    std::optional<int> depthOf(WindowId window); // bits per pixel of its visual
    // Polls until the outer frame is `wanted` (a window manager frames a window a moment after it
    // is mapped); the last frame seen.
    std::optional<Rectangle> waitForOuterGeometry(WindowId window, Rectangle wanted,
                                                  Milliseconds timeout);
    bool viewable(WindowId window);
    WindowId inputFocus();
    bool waitForFocus(WindowId window, Milliseconds timeout);
    bool waitUntilViewable(WindowId window, bool wanted, Milliseconds timeout);

    std::optional<Image> capture(WindowId window);
    // True when the cursor shown now is wholly transparent; nothing when XFixes is missing.
    std::optional<bool> cursorHidden();
    // The pointer to (x, y) in `window` (the root with 0), where XTEST's motion may not move it.
    bool warpPointer(WindowId window, int x, int y);
    // What a window manager sends when the user clicks the close button.
    bool requestClose(WindowId window);
    // A grey window of the test's own, mapped at once where asked (a window manager frames it
    // there); it lives as long as this connection.
    WindowId openPlainWindow(const std::string& title, Rectangle where);
    // The class half of WM_CLASS, by which taskbars and docks name a program; empty when unset.
    std::string classOf(WindowId window);

private:
    std::string titleOf(WindowId window);
    void collect(WindowId parent, std::vector<TitledWindow>& found, int depth);
    WindowId topLevelAncestor(WindowId window);

    Display* display_ = nullptr;
};

} // namespace tessarine::e2e
