# Release build for x86_64 Linux with Debian's x86_64-linux-gnu toolchain.
set(MORVANTE_TRIPLET x86_64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVANTE_DEB_ARCH amd64)
set(MORVANTE_STATIC_PIE ON)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
