# 32-bit ARM with hardware floats (Debian's armhf: ARMv7, Thumb-2, VFPv3-D16),
# g++-arm-linux-gnueabihf: no NEON (which on 32-bit ARM has no double lanes anyway), so the
# pairs are split into VFP code.
set(TESSARINE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TESSARINE_CROSS_QEMU qemu-arm-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
