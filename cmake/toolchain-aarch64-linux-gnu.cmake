# Release build for arm64 Linux with Debian's aarch64-linux-gnu toolchain.
set(MORVANTE_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MORVANTE_DEB_ARCH arm64)
set(MORVANTE_STATIC_PIE ON)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
