# What every release toolchain file shares, for the triplet it sets in
# MORVANTE_TRIPLET: Debian's cross compilers and their target root. The
# programs are linked statically, C library included, so that one download
# runs on any Linux a PC or a Pi has, whatever glibc it carries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${MORVANTE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MORVANTE_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANTE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Debian's hardening kept in a static program: position independent where the
# target's C library can start such a program (the kernel then places it at
# random; Debian's armhf glibc has no static-pie start file), relocations
# read-only once started and bound at start, fortified C library calls. The
# source folder's path is left out of the objects, so two checkouts anywhere
# build the same bytes.
get_filename_component(morvante_source_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
# Each function and object in a section of its own, so that the link keeps only
# what is called: a fifth off the static door.
set(morvante_release_flags "-ffunction-sections -fdata-sections -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${morvante_release_flags} -ffile-prefix-map=${morvante_source_root}=.")
set(CMAKE_CXX_FLAGS_INIT "${morvante_release_flags} -ffile-prefix-map=${morvante_source_root}=.")
if(MORVANTE_STATIC_PIE)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-pie -Wl,--gc-sections,-z,relro,-z,now")
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie -Wl,--gc-sections,-z,relro,-z,now")
endif()
