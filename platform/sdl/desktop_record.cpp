// The desktop record on the root window: see desktop_record.h. Two properties of the root hold
// it: the configuration as 32-bit numbers (the screen's four, then per CRTC its id, mode, x, y,
// rotation, output count and outputs), and the holders' windows. Every reading and writing of
// them is done under a server grab, so two copies switching at once cannot both record.
#include "desktop_record.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>

namespace tessarine::sdl {
namespace {

constexpr const char* recordName = "_TESSARINE_DESKTOP_MODE";
constexpr const char* holdersName = "_TESSARINE_DESKTOP_MODE_HOLDERS";
constexpr std::size_t screenFields = 5; // width, height, both in mm, the number of CRTCs
constexpr std::size_t crtcFields = 6;   // before the outputs

ScreenSetting currentSetting(Display* display, ::Window root) {
    const int screen = DefaultScreen(display);
    ScreenSetting setting{DisplayWidth(display, screen),
                          DisplayHeight(display, screen),
                          DisplayWidthMM(display, screen),
                          DisplayHeightMM(display, screen),
                          {}};
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    for (int i = 0; resources != nullptr && i < resources->ncrtc; ++i) {
        if (XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i])) {
            setting.crtcs.push_back(
                {resources->crtcs[i], info->mode, info->x, info->y, info->rotation,
                 std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
            XRRFreeCrtcInfo(info);
        }
    }
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    return setting;
}

bool sameSetting(const ScreenSetting& a, const ScreenSetting& b) {
    return a.width == b.width && a.height == b.height && a.crtcs == b.crtcs;
}

// The screen first grows to hold both configurations (a CRTC may not reach past its edge),
// then every CRTC gets its old setting back, then the screen its old size.
void applySetting(Display* display, ::Window root, const ScreenSetting& setting) {
    const int screen = DefaultScreen(display);
    const int width = std::max(setting.width, DisplayWidth(display, screen));
    const int height = std::max(setting.height, DisplayHeight(display, screen));
    XRRSetScreenSize(display, root, width, height, setting.widthMm, setting.heightMm);
    if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
        for (const CrtcSetting& crtc : setting.crtcs) {
            XRRSetCrtcConfig(display, resources, crtc.crtc, CurrentTime, crtc.x, crtc.y, crtc.mode,
                             crtc.rotation, const_cast<RROutput*>(crtc.outputs.data()),
                             static_cast<int>(crtc.outputs.size()));
        }
        XRRFreeScreenResources(resources);
    }
    XRRSetScreenSize(display, root, setting.width, setting.height, setting.widthMm,
                     setting.heightMm);
}

std::vector<long> encode(const ScreenSetting& setting) {
    std::vector<long> numbers{setting.width, setting.height, setting.widthMm, setting.heightMm,
                              static_cast<long>(setting.crtcs.size())};
    for (const CrtcSetting& crtc : setting.crtcs) {
        numbers.insert(numbers.end(),
                       {static_cast<long>(crtc.crtc), static_cast<long>(crtc.mode), crtc.x, crtc.y,
                        static_cast<long>(crtc.rotation), static_cast<long>(crtc.outputs.size())});
        numbers.insert(numbers.end(), crtc.outputs.begin(), crtc.outputs.end());
    }
    return numbers;
}

// Nothing for a record that does not add up: anyone may write a root window's properties.
std::optional<ScreenSetting> decode(const std::vector<long>& numbers) {
    if (numbers.size() < screenFields || numbers[0] <= 0 || numbers[1] <= 0) {
        return std::nullopt;
    }
    ScreenSetting setting{int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3]), {}};
    std::size_t at = screenFields;
    for (long crtcs = numbers[4]; crtcs > 0; --crtcs) {
        if (numbers.size() - at < crtcFields || numbers[at + 5] < 0 ||
            std::size_t(numbers[at + 5]) > numbers.size() - at - crtcFields) {
            return std::nullopt;
        }
        const auto outputs = numbers.begin() + long(at + crtcFields);
        setting.crtcs.push_back({RRCrtc(numbers[at]), RRMode(numbers[at + 1]), int(numbers[at + 2]),
                                 int(numbers[at + 3]), Rotation(numbers[at + 4]),
                                 std::vector<RROutput>(outputs, outputs + numbers[at + 5])});
        at += crtcFields + std::size_t(numbers[at + 5]);
    }
    return at == numbers.size() ? std::optional(setting) : std::nullopt;
}

std::vector<long> readProperty(Display* display, ::Window root, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> numbers;
    if (XGetWindowProperty(display, root, property, 0, 1 << 16, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        actualType == type && format == 32 && after == 0) {
        const long* values = reinterpret_cast<const long*>(data); // format 32 comes as longs
        numbers.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return numbers;
}

void writeProperty(Display* display, ::Window root, Atom property, Atom type,
                   const std::vector<long>& numbers) {
    XChangeProperty(display, root, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(numbers.data()),
                    static_cast<int>(numbers.size()));
}

bool windowExists(Display* display, ::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0; // BadWindow once it is gone
}

// The holders still alive, but for `leaving`.
std::vector<long> liveHolders(Display* display, ::Window root, Atom holders, ::Window leaving) {
    std::vector<long> live = readProperty(display, root, holders, XA_WINDOW);
    std::erase_if(live, [&](long window) {
        return ::Window(window) == leaving || !windowExists(display, ::Window(window));
    });
    return live;
}

} // namespace

ScreenSetting joinDesktopRecord(Display* display, bool adopt, ::Window& holder) {
    const ::Window root = DefaultRootWindow(display);
    const Atom record = XInternAtom(display, recordName, False);
    const Atom holders = XInternAtom(display, holdersName, False);
    XGrabServer(display);
    std::vector<long> live = liveHolders(display, root, holders, None);
    std::optional<ScreenSetting> recorded;
    if (!live.empty() || adopt) {
        recorded = decode(readProperty(display, root, record, XA_CARDINAL));
    }
    const ScreenSetting setting = recorded ? *recorded : currentSetting(display, root);
    if (!recorded) {
        writeProperty(display, root, record, XA_CARDINAL, encode(setting));
    }
    XSetWindowAttributes attributes{};
    holder = XCreateWindow(display, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, 0, &attributes);
    live.push_back(long(holder));
    writeProperty(display, root, holders, XA_WINDOW, live);
    XUngrabServer(display);
    XSync(display, False);
    return setting;
}

void leaveDesktopRecord(Display* display, const ScreenSetting& setting, ::Window holder,
                        bool restore) {
    const ::Window root = DefaultRootWindow(display);
    const Atom record = XInternAtom(display, recordName, False);
    const Atom holders = XInternAtom(display, holdersName, False);
    XGrabServer(display);
    if (restore && !sameSetting(currentSetting(display, root), setting)) {
        applySetting(display, root, setting);
    }
    const std::vector<long> live = liveHolders(display, root, holders, holder);
    if (live.empty()) {
        XDeleteProperty(display, root, record);
        XDeleteProperty(display, root, holders);
    } else {
        writeProperty(display, root, holders, XA_WINDOW, live);
    }
    XDestroyWindow(display, holder);
    XUngrabServer(display);
    XSync(display, False);
}

} // namespace tessarine::sdl
