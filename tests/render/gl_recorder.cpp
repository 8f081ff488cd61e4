// Defining the entry points in the test executable makes the linker take these over the driver's.
#include "gl_recorder.h"

#include <cstdio>
#include <GL/gl.h>
#include <GL/glu.h>
#include <map>

namespace tessarine::recorder {

std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {

std::string name(GLenum value) {
    static const std::map<GLenum, const char*> names = {
        {GL_PROJECTION, "GL_PROJECTION"},
        {GL_MODELVIEW, "GL_MODELVIEW"},
        {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
        {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
        {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
        {GL_LINEAR, "GL_LINEAR"},
        {GL_RGBA, "GL_RGBA"},
        {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
        {GL_BLEND, "GL_BLEND"},
        {GL_SMOOTH, "GL_SMOOTH"},
        {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
        {GL_ONE, "GL_ONE"},
        {GL_POINTS, "GL_POINTS"},
        {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT"},
    };
    const auto found = names.find(value);
    if (found != names.end()) {
        return found->second;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", value);
    return hex;
}

template <typename... Arguments> void record(const char* format, Arguments... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        callLog().push_back(format); // a call without arguments is logged as it is named
    } else {
        char line[256];
        std::snprintf(line, sizeof line, format, arguments...);
        callLog().push_back(line);
    }
}

} // namespace
} // namespace tessarine::recorder

using tessarine::recorder::name;
using tessarine::recorder::record;

extern "C" {

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport(%d, %d, %d, %d)", x, y, width, height);
}
void glMatrixMode(GLenum mode) {
    record("glMatrixMode(%s)", name(mode).c_str());
}
void glLoadIdentity() {
    record("glLoadIdentity()");
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective(%.17g, %.17g, %.17g, %.17g)", fovy, aspect, zNear, zFar);
}
void glTexParameteri(GLenum target, GLenum parameter, GLint value) {
    record("glTexParameteri(%s, %s, %s)", name(target).c_str(), name(parameter).c_str(),
           name(GLenum(value)).c_str());
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    record("glTexImage2D(%s, %d, %d, %d, %d, %d, %s, %s, centre texel %d)", name(target).c_str(),
           level, internalFormat, width, height, border, name(format).c_str(), name(type).c_str(),
           bytes ? bytes[4 * (256 * 128 + 128)] : -1);
}
void glEnable(GLenum capability) {
    record("glEnable(%s)", name(capability).c_str());
}
void glShadeModel(GLenum mode) {
    record("glShadeModel(%s)", name(mode).c_str());
}
void glBlendFunc(GLenum source, GLenum destination) {
    record("glBlendFunc(%s, %s)", name(source).c_str(), name(destination).c_str());
}
void glPointSize(GLfloat size) {
    record("glPointSize(%.9g)", double(size));
}
void glClear(GLbitfield mask) {
    record("glClear(%s)", name(mask).c_str());
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record("glTranslatef(%.9g, %.9g, %.9g)", double(x), double(y), double(z));
}
void glBegin(GLenum mode) {
    record("glBegin(%s)", name(mode).c_str());
}
void glEnd() {
    record("glEnd()");
}
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    record("glColor4f(%.9g, %.9g, %.9g, %.9g)", double(red), double(green), double(blue),
           double(alpha));
}
void glVertex2f(GLfloat x, GLfloat y) {
    record("glVertex2f(%.9g, %.9g)", double(x), double(y));
}

} // extern "C"
