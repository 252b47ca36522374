# SPELLCHECK_DEBIAN_HARDENING: the programs get the flags that Debian builds
# its packages with, as dpkg-buildflags gives them with every hardening
# feature on (stack protector, _FORTIFY_SOURCE, RELRO and BIND_NOW). They go
# before every target is made, so that the programs and the libraries they
# are made of all have them.
option(SPELLCHECK_DEBIAN_HARDENING
  "Build with Debian's flags from dpkg-buildflags, hardening=+all (for the .deb)" OFF)
if(SPELLCHECK_DEBIAN_HARDENING)
  find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS_PROGRAM)
    message(FATAL_ERROR
      "SPELLCHECK_DEBIAN_HARDENING takes its flags from dpkg-buildflags, which is "
      "not installed. Install it (as root, or with sudo):\n"
      "  apt-get install dpkg-dev\n"
      "or configure without -DSPELLCHECK_DEBIAN_HARDENING=ON.")
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    message(FATAL_ERROR
      "SPELLCHECK_DEBIAN_HARDENING needs an optimised build (_FORTIFY_SOURCE "
      "does nothing without one): configure with -DCMAKE_BUILD_TYPE=RelWithDebInfo or Release.")
  endif()
  # Run in the sources, so that the -ffile-prefix-map it adds maps them, as
  # the project's own maps that follow it do; the build's paths stay out.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
