# 64-bit little-endian POWER (Debian's ppc64el: POWER8 at least), g++-powerpc64le-linux-gnu: the
# pairs in VSX.
set(TESSARINE_CROSS_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TESSARINE_CROSS_QEMU qemu-ppc64le-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
