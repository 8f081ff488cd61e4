// The GL and GLU headers. Windows' gl.h needs its own types (WINGDIAPI, APIENTRY) declared first.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>
