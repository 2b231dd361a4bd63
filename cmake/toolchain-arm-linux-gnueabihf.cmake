# Release build for armhf (ARMv7, hard float) Linux with Debian's arm-linux-gnueabihf toolchain.
set(MORVANTE_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MORVANTE_DEB_ARCH armhf)
set(MORVANTE_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/cross_toolchain.cmake)
