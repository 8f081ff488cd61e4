# 64-bit ARM (Debian's arm64), g++-aarch64-linux-gnu: the step's pairs of doubles in NEON.
set(TESSARINE_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TESSARINE_CROSS_QEMU qemu-aarch64-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
