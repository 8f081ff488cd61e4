// The offered pixel formats: a request finds its nearest, and every index stands for one format.
#include "pixel_formats.h"

#include <gtest/gtest.h>

namespace tessarine::sdl {
namespace {

PIXELFORMATDESCRIPTOR request(BYTE colour, BYTE alpha, BYTE depth, BYTE stencil, DWORD flags) {
    PIXELFORMATDESCRIPTOR r{};
    r.nSize = sizeof r;
    r.nVersion = 1;
    r.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | flags;
    r.iPixelType = PFD_TYPE_RGBA;
    r.cColorBits = colour;
    r.cAlphaBits = alpha;
    r.cDepthBits = depth;
    r.cStencilBits = stencil;
    return r;
}

TEST(PixelFormats, RequestsFindTheirNearestFormat) {
    struct Case {
        PIXELFORMATDESCRIPTOR request;
        PixelFormat expected;
    };
    const Case cases[] = {
        {request(16, 0, 16, 0, PFD_DOUBLEBUFFER), {5, 6, 5, 0, 16, 0, true}},
        {request(15, 0, 16, 0, PFD_DOUBLEBUFFER), {5, 6, 5, 0, 16, 0, true}},
        {request(24, 0, 24, 8, PFD_DOUBLEBUFFER), {8, 8, 8, 0, 24, 8, true}},
        {request(32, 8, 0, 0, 0), {8, 8, 8, 8, 0, 0, false}},
        {request(0, 0, 17, 0, 0), {8, 8, 8, 0, 24, 0, false}},
        {request(16, 0, 48, 1, PFD_DOUBLEBUFFER), {5, 6, 5, 0, 32, 8, true}},
    };
    for (const Case& c : cases) {
        const int index = choosePixelFormat(c.request);
        ASSERT_GE(index, 1);
        EXPECT_EQ(pixelFormatAt(index), c.expected)
            << int(c.request.cColorBits) << " colour, " << int(c.request.cDepthBits) << " depth";
    }
}

TEST(PixelFormats, WhatCannotBeOfferedIsZero) {
    PIXELFORMATDESCRIPTOR colourIndex = request(8, 0, 16, 0, 0);
    colourIndex.iPixelType = PFD_TYPE_COLORINDEX;
    EXPECT_EQ(choosePixelFormat(colourIndex), 0);
    EXPECT_EQ(choosePixelFormat(request(16, 0, 16, 0, PFD_DRAW_TO_BITMAP)), 0);
}

TEST(PixelFormats, EveryIndexIsItsFormatsOwn) {
    for (int index = 1; index <= pixelFormatCount; ++index) {
        const PixelFormat format = pixelFormatAt(index);
        PIXELFORMATDESCRIPTOR r =
            request(static_cast<BYTE>(format.red + format.green + format.blue),
                    static_cast<BYTE>(format.alpha), static_cast<BYTE>(format.depth),
                    static_cast<BYTE>(format.stencil), format.doubleBuffer ? PFD_DOUBLEBUFFER : 0);
        EXPECT_EQ(choosePixelFormat(r), index);
    }
}

} // namespace
} // namespace tessarine::sdl
