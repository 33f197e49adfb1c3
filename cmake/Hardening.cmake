# Debian's hardening flags for the optimised builds (Release, RelWithDebInfo, MinSizeRel; the
# package is made from such a tree): what `dpkg-buildflags` adds with hardening=+all over
# hardening=-all (stack protector strong, _FORTIFY_SOURCE, format checks, full RELRO with
# immediate binding), plus what newer dpkg adds per processor: stack clash protection, and the
# processor's own control-flow protection (SPARBUCH_PROCESSOR):
#   x86_64, i386   -fcf-protection (IBT and SHSTK)
#   aarch64        -mbranch-protection=standard (PAC and BTI)
#   the others     none: their compilers have no such option
# A flag the compiler rejects is left out, with a message. Executables are PIE, as Debian's
# compiler makes them by default. The build type's own flags (-O2 -g) stay CMake's. In a
# cross-build dpkg-buildflags is asked for the target's flags (SPARBUCH_DEBIAN_ARCH, from the
# toolchain file; dpkg-buildpackage -a sets DEB_HOST_ARCH itself).
# Debug and sanitizer trees are left alone: _FORTIFY_SOURCE needs optimisation, and
# AddressSanitizer checks what fortification would.
set(_sparbuch_optimised_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_BUILD_TYPE IN_LIST _sparbuch_optimised_types AND NOT SPARBUCH_SANITIZE)
  set(_sparbuch_harden_default ON)
else()
  set(_sparbuch_harden_default OFF)
endif()
option(SPARBUCH_HARDEN "Build with Debian's hardening flags" ${_sparbuch_harden_default})

if(SPARBUCH_HARDEN)
  find_program(SPARBUCH_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT SPARBUCH_DPKG_BUILDFLAGS)
    message(FATAL_ERROR
      "SPARBUCH_HARDEN takes Debian's hardening flags from dpkg-buildflags, which is missing: "
      "install dpkg-dev or configure with -DSPARBUCH_HARDEN=OFF.")
  endif()

  # The flags that hardening=+all gives and hardening=-all does not, for one flag variable.
  function(_sparbuch_hardening_flags variable out)
    foreach(setting on off)
      if(setting STREQUAL "on")
        set(options hardening=+all)
      else()
        set(options hardening=-all)
      endif()
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${options} ${_sparbuch_deb_host}
                ${SPARBUCH_DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed (${result})")
      endif()
      separate_arguments(flags_${setting} UNIX_COMMAND "${flags}")
    endforeach()
    if(flags_off)
      list(REMOVE_ITEM flags_on ${flags_off})
    endif()
    set(${out} ${flags_on} PARENT_SCOPE)
  endfunction()

  set(_sparbuch_deb_host)
  if(SPARBUCH_DEBIAN_ARCH AND NOT DEFINED ENV{DEB_HOST_ARCH})
    set(_sparbuch_deb_host DEB_HOST_ARCH=${SPARBUCH_DEBIAN_ARCH})
  endif()
  _sparbuch_hardening_flags(CPPFLAGS _sparbuch_cppflags)
  _sparbuch_hardening_flags(CXXFLAGS _sparbuch_cxxflags)
  _sparbuch_hardening_flags(LDFLAGS _sparbuch_ldflags)
  set(_sparbuch_processor_flags -fstack-clash-protection)
  if(SPARBUCH_PROCESSOR MATCHES "^(x86_64|i386)$")
    list(APPEND _sparbuch_processor_flags -fcf-protection)
  elseif(SPARBUCH_PROCESSOR STREQUAL "aarch64")
    list(APPEND _sparbuch_processor_flags -mbranch-protection=standard)
  endif()
  include(CheckCXXCompilerFlag)
  foreach(flag IN LISTS _sparbuch_processor_flags)
    string(MAKE_C_IDENTIFIER "SPARBUCH_ACCEPTS${flag}" accepted)
    check_cxx_compiler_flag(${flag} ${accepted})
    if(NOT ${accepted})
      message(STATUS "Hardening: ${flag} left out, the compiler rejects it")
      list(REMOVE_ITEM _sparbuch_processor_flags ${flag})
    endif()
  endforeach()
  set(SPARBUCH_HARDENING_COMPILE_FLAGS
      ${_sparbuch_cppflags} ${_sparbuch_cxxflags} ${_sparbuch_processor_flags})
  list(REMOVE_DUPLICATES SPARBUCH_HARDENING_COMPILE_FLAGS)
  set(SPARBUCH_HARDENING_LINK_FLAGS ${_sparbuch_ldflags})
  string(JOIN " " _sparbuch_all_flags
         ${SPARBUCH_HARDENING_COMPILE_FLAGS} ${SPARBUCH_HARDENING_LINK_FLAGS})
  message(STATUS "Hardening: ${_sparbuch_all_flags}")

  add_compile_options(${SPARBUCH_HARDENING_COMPILE_FLAGS})
  add_link_options(${SPARBUCH_HARDENING_LINK_FLAGS})
  # The compile commands let the hardening test see every flag each file was built with.
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
endif()
