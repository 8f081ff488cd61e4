# Debian's usual hardening for the programs we ship on Linux, as `dpkg-buildflags` gives it with
# hardening=+all on Debian 12: position-independent executables, the stack protector on every
# function with an array or an address taken, the C library's checked string and I/O functions
# (_FORTIFY_SOURCE=2), format strings checked, and full RELRO (relocations read-only, every symbol
# bound at start-up). None of it touches how a double is computed, so the step's bits stay the same.
#
# TESSARINE_HARDENING=OFF leaves it out: the sanitizer and fuzzing builds take that, since the
# sanitizers' interceptors do not know the C library's checked (_chk) functions and would miss
# errors behind them. The Windows and browser builds have no such flags: they are left alone.
option(TESSARINE_HARDENING "Build with Debian's hardening flags (PIE, stack protector, _FORTIFY_SOURCE, RELRO, BIND_NOW)"
       ON)
if(TESSARINE_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT EMSCRIPTEN)
    # -fPIE, not CMake's position-independent property, which gives static libraries -fPIC and
    # with it calls that another library could interpose; the preloaded modules keep their -fPIC.
    set(type $<TARGET_PROPERTY:TYPE>)
    set(loadable $<OR:$<STREQUAL:${type},SHARED_LIBRARY>,$<STREQUAL:${type},MODULE_LIBRARY>>)
    add_compile_options($<$<NOT:${loadable}>:-fPIE>
                        -fstack-protector-strong -Wformat -Werror=format-security
                        -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    add_link_options($<$<STREQUAL:${type},EXECUTABLE>:-pie> -Wl,-z,relro -Wl,-z,now)
endif()
