// What OpenGL 1.1 has and WebGL, under Emscripten's OpenGL 1.x emulation, lacks, stood in for so
// that a program's calls do what they do on Windows. Supported: the default 2D texture (name 0,
// which WebGL does not have: texture calls with nothing bound fail there); internal formats given
// as a count of components (1 to 4), and RGBA bytes stored as RGB, their alpha dropped (WebGL
// stores only the format it is given); glShadeModel (missing from the emulation, which draws
// every primitive with its colours interpolated, GL's default GL_SMOOTH). Missing: GL_FLAT, which
// stays smooth; binding name 0 again after binding another texture, which unbinds as in WebGL;
// the default 1D texture, which WebGL has no target for; any other conversion between formats.
#include "web_platform.h"

#include <GL/gl.h>
#include <webgl/webgl1.h>

#include <cstdint>
#include <memory>
#include <new>

namespace tessarine::web {

// A texture of the layer's own, bound once where the default one would be; the program never
// learns its name, and it goes away with the context.
void bindDefaultTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
}

namespace {

GLenum formatForComponents(GLint internalFormat) {
    switch (internalFormat) {
    case 1:
        return GL_LUMINANCE;
    case 2:
        return GL_LUMINANCE_ALPHA;
    case 3:
        return GL_RGB;
    case 4:
        return GL_RGBA;
    default:
        return GLenum(internalFormat);
    }
}

int unpackAlignment() {
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

// RGBA rows are whole words, so any alignment leaves them unpadded; RGB rows are padded to it.
void uploadWithoutAlpha(GLenum target, GLint level, GLsizei width, GLsizei height,
                        const std::uint8_t* rgba) {
    const int alignment = unpackAlignment();
    const std::size_t row = (std::size_t(width) * 3 + alignment - 1) / alignment * alignment;
    std::unique_ptr<std::uint8_t[]> rgb(new (std::nothrow) std::uint8_t[row * height]);
    if (rgb == nullptr) {
        return; // as GL leaves a texture it had no memory for: undefined
    }
    for (GLsizei y = 0; y < height; ++y) {
        for (GLsizei x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                rgb[y * row + x * 3 + channel] = rgba[(std::size_t(y) * width + x) * 4 + channel];
            }
        }
    }
    emscripten_glTexImage2D(target, level, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                            rgb.get());
}

} // namespace
} // namespace tessarine::web

extern "C" {

void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels) {
    const GLenum stored = tessarine::web::formatForComponents(internalFormat);
    if (stored == GL_RGB && format == GL_RGBA && type == GL_UNSIGNED_BYTE && border == 0 &&
        pixels != nullptr && width > 0 && height > 0) {
        tessarine::web::uploadWithoutAlpha(target, level, width, height,
                                           static_cast<const std::uint8_t*>(pixels));
        return;
    }
    emscripten_glTexImage2D(target, level, GLint(stored), width, height, border, format, type,
                            pixels);
}

// Points have one colour each whatever the mode; only lines and polygons would tell GL_FLAT.
void GLAPIENTRY glShadeModel(GLenum) {}

} // extern "C"
