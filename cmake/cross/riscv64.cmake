# 64-bit RISC-V (RV64GC), g++-riscv64-linux-gnu: no vector extension, so the pairs become scalar
# code.
set(TESSARINE_CROSS_TRIPLE riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TESSARINE_CROSS_QEMU qemu-riscv64-static)
set(TESSARINE_CROSS_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux.cmake)
