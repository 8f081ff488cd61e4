# Debian's armhf with NEON enabled (-mfpu=neon: VFPv3 with 32 double registers, and NEON).
# ARMv7's NEON holds no doubles, so the pairs stay VFP code, but the compiler's choices differ.
set(TESSARINE_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TESSARINE_CROSS_QEMU qemu-arm-static)
set(TESSARINE_CROSS_FLAGS "-mfpu=neon")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
