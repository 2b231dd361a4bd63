# What every release toolchain file shares, for the triplet it sets in
# MORVANTE_TRIPLET: Debian's cross compilers and their target root, and
# libstdc++ and libgcc linked in, so the programs need only the target's glibc.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${MORVANTE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MORVANTE_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${MORVANTE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
