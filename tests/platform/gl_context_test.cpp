// Pixel formats and WGL contexts on a 16-bit X screen: the program's request gets exactly
// R5G6B5 with a 16-bit depth buffer, double-buffered; contexts bind and unbind as WGL's do.
#include "message_log.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <SDL.h>

#include <array>

namespace tessarine::platform_tests {
namespace {

// The program's own request, field by field.
PIXELFORMATDESCRIPTOR programRequest() {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 16;
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

struct GlWindow {
    HWND window = createLoggedWindow("Gl");
    HDC dc = GetDC(window);
    ~GlWindow() { DestroyWindow(window); }
};

GLint glInteger(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST(GlContexts, ProgramRequestGetsR5G6B5WithDepth16DoubleBuffered) {
    GlWindow gl;
    ASSERT_NE(gl.dc, nullptr);
    const PIXELFORMATDESCRIPTOR request = programRequest();
    const int format = ChoosePixelFormat(gl.dc, &request);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(gl.dc, format, &request));
    const HGLRC context = wglCreateContext(gl.dc);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "creating a context does not bind it";
    ASSERT_TRUE(wglMakeCurrent(gl.dc, context));

    const std::array<GLint, 4> bits{glInteger(GL_RED_BITS), glInteger(GL_GREEN_BITS),
                                    glInteger(GL_BLUE_BITS), glInteger(GL_DEPTH_BITS)};
    EXPECT_EQ(bits, (std::array<GLint, 4>{5, 6, 5, 16}));
    EXPECT_EQ(glInteger(GL_ALPHA_BITS), 0);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_TRUE(doubleBuffered);

    // The context draws: pure red survives R5G6B5 exactly.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::array<GLubyte, 4> pixel{};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<GLubyte, 4>{255, 0, 0, 255}));
    EXPECT_TRUE(SwapBuffers(gl.dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(SwapBuffers(gl.dc)) << "no context is current on the window";
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context));
}

TEST(GlContexts, FormatIsSetOnceAndContextsNeedIt) {
    GlWindow gl;
    PIXELFORMATDESCRIPTOR request = programRequest();
    EXPECT_EQ(wglCreateContext(gl.dc), nullptr) << "no pixel format yet";
    EXPECT_EQ(ChoosePixelFormat(nullptr, &request), 0);
    const int format = ChoosePixelFormat(gl.dc, &request);
    EXPECT_FALSE(SetPixelFormat(gl.dc, 0, &request));
    ASSERT_TRUE(SetPixelFormat(gl.dc, format, &request));
    EXPECT_TRUE(SetPixelFormat(gl.dc, format, &request)) << "the same format again";
    request.cColorBits = 24;
    EXPECT_FALSE(SetPixelFormat(gl.dc, ChoosePixelFormat(gl.dc, &request), &request));

    const HGLRC context = wglCreateContext(gl.dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(gl.dc, context));
    EXPECT_TRUE(wglDeleteContext(context)) << "deleting the current context releases it";
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(wglMakeCurrent(gl.dc, context));
    EXPECT_EQ(ReleaseDC(gl.window, gl.dc), 1);
    EXPECT_EQ(GetDC(gl.window), gl.dc) << "a window keeps its own device context";
    EXPECT_EQ(ReleaseDC(nullptr, gl.dc), 0);
}

} // namespace
} // namespace tessarine::platform_tests
