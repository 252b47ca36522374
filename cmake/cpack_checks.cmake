# Run by cpack before it packages, for the .deb and the Windows zip alike.
# CMake fills each paragraph of these messages to its own width: a "\n" ends
# a paragraph, and a line that starts with spaces is left as it stands.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR
    "The Debian package needs a maintainer, and none was given. Configure with\n"
    "  cmake -S . -B build -DSPELLCHECK_MAINTAINER=\"Your Name <you@example.org>\"\n"
    "or set DEBFULLNAME and DEBEMAIL before configuring, then run cpack again.")
endif()

# A cross build's .deb would be named for the host's architecture (cpack
# asks dpkg), and dpkg-shlibdeps finds none of the target's libraries in the
# host's package database: it is made from a native build on the target.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_SPELLCHECK_CROSS_TARGET)
  message(FATAL_ERROR
    "This build is cross-compiled for ${CPACK_SPELLCHECK_CROSS_TARGET}, and a Debian "
    "package of it would be labelled with this machine's architecture and lack its "
    "dependencies. Make the package from a native build on the target instead.")
endif()

# A package without its dependencies looks fine and is broken: cpack names
# them with dpkg-shlibdeps (and needs `file` to find the binaries), and
# without those tools it would quietly write no Depends at all.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(DEFINED CPACK_SPELLCHECK_SHLIBDEPS)
    set(shlibdeps "${CPACK_SPELLCHECK_SHLIBDEPS}")
  else()
    find_program(shlibdeps dpkg-shlibdeps)
  endif()
  find_program(file_program file)
  if(NOT shlibdeps OR NOT EXISTS "${shlibdeps}" OR NOT file_program)
    message(FATAL_ERROR
      "The Debian package names the libraries it needs with dpkg-shlibdeps and "
      "file, and one of them is missing. Install them (as root, or with sudo):\n"
      "  apt-get install dpkg-dev file\n"
      "then run cpack again.")
  endif()
endif()

# Every time stamp in the archives is the release's, not the build's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SPELLCHECK_RELEASE_EPOCH})
endif()
