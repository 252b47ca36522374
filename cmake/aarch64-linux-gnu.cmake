# Cross-compiles for 64-bit ARM Linux with Debian's cross compiler (package
# g++-aarch64-linux-gnu), and runs what it builds under qemu-user (package
# qemu-user), so that the tests run here too:
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every target program runs through qemu-aarch64, with the target's dynamic
# loader and libraries from the cross root: gtest_discover_tests and
# add_test use it for the build's own programs, and the end-to-end driver
# hands it on to the programs it runs. Looked for here, so that a missing
# qemu stops the configure with what to install rather than failing every
# test with "exec format error". A build without tests needs none.
find_program(SPELLCHECK_QEMU_AARCH64 qemu-aarch64)
if(SPELLCHECK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SPELLCHECK_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
elseif(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  message(FATAL_ERROR
    "The aarch64 build runs its tests under qemu-aarch64, which is not installed. "
    "Install it (as root, or with sudo):\n"
    "  apt-get install qemu-user\n"
    "or configure with -DBUILD_TESTING=OFF.")
endif()
