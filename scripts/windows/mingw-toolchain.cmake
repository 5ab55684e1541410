# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix flavour
# is the one with std::thread and friends, which Qt needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RUV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RUV_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RUV_MINGW_TRIPLE} ${RUV_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Try-compiles run in their own projects, which must see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RUV_WINDOWS_PREFIX)
