# Cross-building for one Debian architecture (SPARBUCH_DEBIAN_ARCH: arm64, armel, armhf, i386,
# ppc64el, riscv64, s390x) with Debian's cross compiler and the architecture's libraries of
# multiarch (scripts/deps-arch.sh installs them); Qt's build tools (moc) come from the host.
# Test programs run under qemu-user with the multiarch C library and libraries (the cross
# toolchain's own copy in /usr/<triplet> hangs on the first thread under qemu-user); i386
# programs run directly on the x86-64 processor, whose x87 unit they are tested on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SPARBUCH_DEBIAN_ARCH)

# Debian architecture, GNU triplet, processor, qemu-user's program ("-" to run directly).
set(_sparbuch_debian_archs
    arm64 aarch64-linux-gnu aarch64 qemu-aarch64
    armel arm-linux-gnueabi arm qemu-arm
    armhf arm-linux-gnueabihf arm qemu-arm
    i386 i686-linux-gnu i686 -
    ppc64el powerpc64le-linux-gnu ppc64le qemu-ppc64le
    riscv64 riscv64-linux-gnu riscv64 qemu-riscv64
    s390x s390x-linux-gnu s390x qemu-s390x)
set(_sparbuch_triplet)
while(_sparbuch_debian_archs)
  list(POP_FRONT _sparbuch_debian_archs _arch _triplet _processor _emulator)
  if(_arch STREQUAL "${SPARBUCH_DEBIAN_ARCH}")
    set(_sparbuch_triplet ${_triplet})
    break()
  endif()
endwhile()
if(NOT _sparbuch_triplet)
  message(FATAL_ERROR "debian-cross.cmake: set SPARBUCH_DEBIAN_ARCH to arm64, armel, armhf, "
                      "i386, ppc64el, riscv64 or s390x (it is '${SPARBUCH_DEBIAN_ARCH}')")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_processor})
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools")
# pkg-config reads the architecture's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${_triplet}/pkgconfig:/usr/share/pkgconfig)
if(NOT _emulator STREQUAL "-")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${_emulator})
endif()
# The package is for the target architecture, whatever dpkg on the build machine is.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SPARBUCH_DEBIAN_ARCH}
    CACHE STRING "Debian architecture of the package")
