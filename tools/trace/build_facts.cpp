// The facts come from the compiler's own macros and from the running process, not from the build
// script, except the target triple, which only the compiler driver knows (TESSARINE_TARGET), and
// the version, which the build works out from the source tree.
#include "build_facts.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "sim/vector_unit.h"
#include "tools/common/checked_output.h"
#include "tools/common/version.h"
#include "tools/common/x87_at_entry.h"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace tessarine::tools {
namespace {

// Without a vendor suffix, clang's version string ends in a space.
std::string compiler() {
#if defined(__clang__)
    std::string name = "clang " __clang_version__;
#elif defined(__GNUC__)
    std::string name = "GCC " __VERSION__;
#else
    std::string name = "unknown";
#endif
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

const char* doubleUnit() {
#if defined(__SSE2_MATH__)
    return "SSE2";
#elif defined(__i386__) || defined(__x86_64__)
    return "x87";
#else
    return "the target's own floating-point unit";
#endif
}

#if !TESSARINE_SYSTEM_MATH
// sim/maths/ supplies sine, cosine and arc cosine; the square root is the IEEE operation itself.
std::string mathsLibrary() {
    return "tessarine's own (sin, cos, acos: correctly rounded)";
}
#elif defined(__GLIBC__)
std::string mathsLibrary() {
    return std::string("glibc ") + gnu_get_libc_version() + " libm";
}
#elif defined(_WIN32)
// Under Wine, msvcrt.dll is Wine's own, and its version is what decides the bits of acos.
std::string mathsLibrary() {
    std::string line = "msvcrt.dll (acos), mingw-w64 " __MINGW64_VERSION_STR
                       " libmingwex (sin, cos, sincos: x87 fsin, fcos, fsincos)";
    const FARPROC wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version");
    if (wine != nullptr) {
        using Version = const char* (*)();
        const auto version = reinterpret_cast<Version>(reinterpret_cast<void (*)()>(wine));
        line += ", under Wine " + std::string(version());
    }
    return line;
}
#elif defined(__EMSCRIPTEN__)
// Emscripten's C library is musl, its maths compiled to WebAssembly with the program (not the
// browser's Math functions, which would need -sJS_MATH).
#define TESSARINE_TEXT(value) #value
#define TESSARINE_VERSION(major, minor, tiny)                                                      \
    TESSARINE_TEXT(major) "." TESSARINE_TEXT(minor) "." TESSARINE_TEXT(tiny)
std::string mathsLibrary() {
    return "musl libm, as Emscripten " TESSARINE_VERSION(__EMSCRIPTEN_major__, __EMSCRIPTEN_minor__,
                                                         __EMSCRIPTEN_tiny__) " ships it";
}
#else
std::string mathsLibrary() {
    return "unknown";
}
#endif

// What holds a lane group of the step's doubles where the step takes them two at a time: the
// compiler splits the group into what the target has, scalar code where it has no double lanes
// (32-bit ARM's NEON has none, nor has riscv64's RV64GC).
const char* pairsUnit() {
#if defined(__SSE2__)
    return "two lanes in SSE2";
#elif defined(__wasm_simd128__)
    return "two lanes in WebAssembly simd128";
#elif defined(__aarch64__) && defined(__ARM_NEON)
    return "two lanes in NEON";
#elif defined(__VSX__)
    return "two lanes in VSX";
#elif defined(__s390x__) && defined(__VX__)
    return "two lanes in z13's vector facility";
#else
    return "the portable path: scalar code, no vector unit for doubles";
#endif
}

// The build of the step's turn that this process takes (vector_unit.h), and what holds its lanes.
std::string vectorUnitLine() {
    const std::string unit = step::vectorUnit();
    if (unit == "avx512") {
        return unit + " (eight lanes in AVX-512)";
    }
    if (unit == "avx2") {
        return unit + " (four lanes in AVX2)";
    }
    if (unit == "sse2") {
        return unit + " (two lanes in SSE2)";
    }
    if (unit == "pairs") {
        return unit + " (" + pairsUnit() + ")";
    }
    return unit + " (the plain step: one pair at a time, the library for each)";
}

} // namespace

void printBuildFacts() {
    printOutput("version: tessarine %s\n", versionText());
    printOutput("compiler: %s\n", compiler().c_str());
    printOutput("target: %s\n", TESSARINE_TARGET);
    printOutput("doubles computed in: %s\n", doubleUnit());
    printOutput("FLT_EVAL_METHOD: %d\n", static_cast<int>(FLT_EVAL_METHOD));
    printOutput("maths library: %s\n", mathsLibrary().c_str());
    printOutput("%s\n", x87AtEntryLine().c_str());
    printOutput("vector unit: %s\n", vectorUnitLine().c_str());
}

} // namespace tessarine::tools
