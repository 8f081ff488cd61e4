#include "x_client.h"

#include <sstream>
#include <thread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tessarine::e2e {
namespace {

constexpr Milliseconds pollInterval(20);

// Windows come and go while the test looks at them; a request about one that has just gone must
// not end the test process, as Xlib's default handler would.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

template <typename Condition> bool pollUntil(Milliseconds timeout, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

std::string textProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
        if (format == 8) {
            text.assign(reinterpret_cast<char*>(data), count);
        }
        XFree(data);
    }
    return text;
}

} // namespace

XClient::XClient(const std::string& display) {
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

WindowId XClient::root() const {
    return DefaultRootWindow(display_);
}

Rectangle XClient::screen() const {
    const int number = DefaultScreen(display_);
    return {0, 0, DisplayWidth(display_, number), DisplayHeight(display_, number)};
}

std::string XClient::titleOf(WindowId window) {
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    std::string title = textProperty(display_, window, netName, utf8);
    return title.empty() ? textProperty(display_, window, XA_WM_NAME, AnyPropertyType) : title;
}

std::string XClient::classOf(WindowId window) {
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0) {
        return "";
    }
    const std::string found = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return found;
}

void XClient::collect(WindowId parent, std::vector<TitledWindow>& found, int depth) {
    Window rootReturn = 0;
    Window parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth > 8 || !XQueryTree(display_, parent, &rootReturn, &parentReturn, &children, &count)) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const std::string title = titleOf(children[i]);
        if (!title.empty()) {
            found.push_back({children[i], title, viewable(children[i])});
        }
        collect(children[i], found, depth + 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

std::vector<TitledWindow> XClient::titledWindows() {
    std::vector<TitledWindow> found;
    collect(root(), found, 0);
    return found;
}

WindowId XClient::findWindow(const std::string& title) {
    for (const TitledWindow& window : titledWindows()) {
        if (window.title == title && window.viewable) {
            return window.id;
        }
    }
    return 0;
}

WindowId XClient::waitForWindow(const std::string& title, Milliseconds timeout) {
    WindowId found = 0;
    pollUntil(timeout, [&] { return (found = findWindow(title)) != 0; });
    return found;
}

bool XClient::waitUntilNoWindow(const std::string& title, Milliseconds timeout) {
    return pollUntil(timeout, [&] { return findWindow(title) == 0; });
}

bool XClient::waitForWindowManager(Milliseconds timeout) {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    return pollUntil(timeout, [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, root(), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &remaining, &data);
        const bool present = data != nullptr && count == 1;
        if (data != nullptr) {
            XFree(data);
        }
        return present;
    });
}

bool XClient::waitUntilScreenEmpty(Milliseconds timeout) {
    return pollUntil(timeout, [&] {
        Window rootReturn = 0;
        Window parentReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const Status status =
            XQueryTree(display_, root(), &rootReturn, &parentReturn, &children, &count);
        if (children != nullptr) {
            XFree(children);
        }
        return status != 0 && count == 0;
    });
}

std::string XClient::describeWindows() {
    std::ostringstream text;
    for (const TitledWindow& window : titledWindows()) {
        const std::optional<Rectangle> box = geometry(window.id);
        text << "  0x" << std::hex << window.id << std::dec << " \"" << window.title << "\""
             << (window.viewable ? " viewable" : " hidden");
        if (box) {
            text << ' ' << box->width << 'x' << box->height << '+' << box->x << '+' << box->y;
        }
        text << '\n';
    }
    return text.str();
}

std::optional<Rectangle> XClient::geometry(WindowId window) {
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0;
    int y = 0;
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return Rectangle{x, y, attributes.width, attributes.height};
}

std::optional<int> XClient::depthOf(WindowId window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) {
        return std::nullopt;
    }
    return attributes.depth;
}

WindowId XClient::topLevelAncestor(WindowId window) {
    for (int depth = 0; depth < 8; ++depth) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) {
            return 0;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == rootReturn) {
            return window;
        }
        window = parent;
    }
    return 0;
}

std::optional<Rectangle> XClient::outerGeometry(WindowId window) {
    const WindowId frame = topLevelAncestor(window);
    XWindowAttributes attributes;
    if (frame == 0 || !XGetWindowAttributes(display_, frame, &attributes)) {
        return std::nullopt;
    }
    const int border = attributes.border_width;
    return Rectangle{attributes.x, attributes.y, attributes.width + 2 * border,
                     attributes.height + 2 * border};
}

std::optional<Rectangle> XClient::waitForOuterGeometry(WindowId window, Rectangle wanted,
                                                       Milliseconds timeout) {
    std::optional<Rectangle> outer;
    pollUntil(timeout, [&] { return (outer = outerGeometry(window)) == wanted; });
    return outer;
}

bool XClient::viewable(WindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

WindowId XClient::inputFocus() {
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    return focus;
}

bool XClient::waitForFocus(WindowId window, Milliseconds timeout) {
    return pollUntil(timeout, [&] { return inputFocus() == window; });
}

bool XClient::waitUntilViewable(WindowId window, bool wanted, Milliseconds timeout) {
    return pollUntil(timeout, [&] { return viewable(window) == wanted; });
}

bool XClient::warpPointer(WindowId window, int x, int y) {
    XWarpPointer(display_, None, window != 0 ? window : root(), 0, 0, 0, 0, x, y);
    return XSync(display_, False) != 0;
}

bool XClient::requestClose(WindowId window) {
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    XSync(display_, False);
    return sent;
}

WindowId XClient::openPlainWindow(const std::string& title, Rectangle where) {
    const Window window =
        XCreateSimpleWindow(display_, root(), where.x, where.y, static_cast<unsigned>(where.width),
                            static_cast<unsigned>(where.height), 0, 0, 0x404040);
    XStoreName(display_, window, title.c_str());
    // Placed where asked, as a user would have put it: a window manager places a window without
    // these hints by its own rule, over whatever is there.
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = where.x;
    hints.y = where.y;
    hints.width = where.width;
    hints.height = where.height;
    XSetWMNormalHints(display_, window, &hints);
    XMapWindow(display_, window);
    XFlush(display_);
    return window;
}

} // namespace tessarine::e2e
