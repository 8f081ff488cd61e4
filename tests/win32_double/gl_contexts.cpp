// The double's WGL contexts and SwapBuffers (each window's own device context is windows.cpp's).
// Bookkeeping only, unless a ContextBackend puts a real GL context behind each rendering context.
// Supported: contexts on a device context with a pixel format, current on one device context at
// a time; SwapBuffers counts a present only for the current context's own device context.
// Missing: GetDC(NULL), shared lists, wglGetProcAddress.
#include "double_state.h"

namespace tessarine::testdouble {
namespace {

bool releaseCurrent() {
    DoubleState& s = state();
    if (s.current != nullptr && s.backend != nullptr)
        s.backend->makeCurrent(nullptr);
    s.current = nullptr;
    return true;
}

} // namespace

HGLRC currentContext() {
    return state().current;
}

int presentCount() {
    return state().presents;
}

void setContextBackend(ContextBackend* backend) {
    state().backend = backend;
}

} // namespace tessarine::testdouble

using namespace tessarine::testdouble;

extern "C" {

BOOL WINAPI SwapBuffers(HDC dc) {
    if (enterCall("SwapBuffers", nameOf(dc), FALSE))
        return FALSE;
    if (findDevice(dc) == nullptr)
        return FALSE;
    const ContextEntry* context = findContext(state().current);
    if (context != nullptr && context->deviceContext == dc) {
        ++state().presents;
        if (state().backend != nullptr)
            state().backend->present(context->real);
    }
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC dc) {
    if (enterCall("wglCreateContext", nameOf(dc), 0))
        return nullptr;
    const DeviceContextEntry* device = findDevice(dc);
    if (device == nullptr || device->pixelFormat == 0)
        return nullptr;
    void* real = nullptr;
    if (state().backend != nullptr && (real = state().backend->createContext()) == nullptr)
        return nullptr;
    state().contexts.push_back({dc, real, false});
    return contextHandle(state().contexts.size() - 1);
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (enterCall("wglMakeCurrent", joined({nameOf(dc), nameOf(context)}), FALSE))
        return FALSE;
    if (context == nullptr)
        return releaseCurrent();
    const ContextEntry* entry = findContext(context);
    const DeviceContextEntry* device = findDevice(dc);
    if (entry == nullptr || device == nullptr || device->pixelFormat == 0)
        return FALSE;
    if (state().backend != nullptr && !state().backend->makeCurrent(entry->real))
        return FALSE;
    state().current = context;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    if (enterCall("wglDeleteContext", nameOf(context), FALSE))
        return FALSE;
    ContextEntry* entry = findContext(context);
    if (entry == nullptr)
        return FALSE;
    if (state().current == context)
        releaseCurrent();
    if (state().backend != nullptr && entry->real != nullptr)
        state().backend->destroyContext(entry->real);
    entry->deleted = true;
    return TRUE;
}

} // extern "C"
