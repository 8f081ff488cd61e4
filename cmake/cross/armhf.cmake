# 32-bit ARM with hardware floats (Debian's armhf: ARMv7, Thumb-2, VFPv3-D16), g++-arm-linux-gnueabihf:
# no NEON, and NEON on 32-bit ARM has no double lanes anyway; the pairs are split into VFP code.
# Use: cmake -S . -B build/cross/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/cross/armhf.cmake -DTESSARINE_TRACER_ONLY=ON
set(TESSARINE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TESSARINE_CROSS_QEMU qemu-arm-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
