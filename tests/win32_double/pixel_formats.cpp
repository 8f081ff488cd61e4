// The double's pixel formats: ChoosePixelFormat answers one fixed index for any complete request,
// and SetPixelFormat sets a device context's format once.
// Supported: any PIXELFORMATDESCRIPTOR of the right size. Missing: DescribePixelFormat, a list of
// formats to choose among, GetPixelFormat.
#include "double_state.h"

namespace tessarine::testdouble {
namespace {

// The index ChoosePixelFormat answers: any non-zero value, not 1, so that a caller passing a
// constant instead of the answer is caught.
constexpr int chosenFormat = 9;

std::string formatText(const PIXELFORMATDESCRIPTOR* request) {
    if (request == nullptr)
        return "null";
    return joined({"size=" + std::to_string(request->nSize), "flags=" + hex(request->dwFlags),
                   "colour=" + std::to_string(request->cColorBits),
                   "depth=" + std::to_string(request->cDepthBits)});
}

} // namespace
} // namespace tessarine::testdouble

using namespace tessarine::testdouble;

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (enterCall("ChoosePixelFormat", joined({nameOf(dc), formatText(request)}), 0, request,
                  request ? sizeof *request : 0))
        return 0;
    if (findDevice(dc) == nullptr || request == nullptr)
        return 0;
    return request->nSize == sizeof *request ? chosenFormat : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request) {
    if (enterCall("SetPixelFormat",
                  joined({nameOf(dc), std::to_string(format), formatText(request)}), FALSE, request,
                  request ? sizeof *request : 0))
        return FALSE;
    DeviceContextEntry* device = findDevice(dc);
    // A window's pixel format can be set once only (setting the same one again changes nothing).
    if (device == nullptr || format <= 0 ||
        (device->pixelFormat != 0 && device->pixelFormat != format))
        return FALSE;
    device->pixelFormat = format;
    return TRUE;
}

} // extern "C"
