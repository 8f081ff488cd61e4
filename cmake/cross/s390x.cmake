# 64-bit IBM Z, big-endian (Debian's s390x: z196 and later), g++-s390x-linux-gnu: no vector
# facility before z13, so the pairs become scalar code.
set(TESSARINE_CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TESSARINE_CROSS_QEMU qemu-s390x-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
