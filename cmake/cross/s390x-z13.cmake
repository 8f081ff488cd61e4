# 64-bit IBM Z, big-endian, built for z13 (-march=z13), g++-s390x-linux-gnu: the pairs in the
# z13's vector facility.
set(TESSARINE_CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TESSARINE_CROSS_QEMU qemu-s390x-static)
set(TESSARINE_CROSS_FLAGS "-march=z13")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
