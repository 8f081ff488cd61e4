# What every cross build for Linux shares, included by the toolchain files beside it once they
# have named TESSARINE_CROSS_TRIPLE (Debian's g++-<triple> and the sysroot /usr/<triple>),
# CMAKE_SYSTEM_PROCESSOR, TESSARINE_CROSS_QEMU (qemu-user-static's emulator) and, where the
# target's default is not the unit wanted, TESSARINE_CROSS_FLAGS. The cross builds take the tracer
# alone (TESSARINE_TRACER_ONLY): nothing else of ours runs without a display. `make cross` builds
# each one, as
#   cmake -S . -B build/cross/NAME -DCMAKE_TOOLCHAIN_FILE=cmake/cross/NAME.cmake \
#         -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TRACER_ONLY=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TESSARINE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TESSARINE_CROSS_TRIPLE}-g++)
set(CMAKE_C_FLAGS_INIT "${TESSARINE_CROSS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TESSARINE_CROSS_FLAGS}")

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARINE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs link dynamically against the sysroot's C library, which qemu's -L finds. The cache
# keeps the command for the native test build, which reads it from here (tests/cross/).
set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSARINE_CROSS_QEMU} -L /usr/${TESSARINE_CROSS_TRIPLE})
set(TESSARINE_CROSS_RUNNER "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE STRING
    "How the native tests run this build's programs" FORCE)
