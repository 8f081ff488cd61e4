# 32-bit ARM with hardware floats (Debian's armhf: ARMv7, Thumb-2, VFPv3-D16),
# g++-arm-linux-gnueabihf: no NEON (which on 32-bit ARM has no double lanes anyway), so the
# pairs are split into VFP code.
set(TESSARINE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TESSARINE_CROSS_QEMU qemu-arm-static)
# -Wno-psabi: GCC notes that passing some std::map iterators changed with GCC 7.1 on 32-bit ARM;
# everything here is built by one compiler, so no code of the other convention is ever called.
set(TESSARINE_CROSS_FLAGS "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
