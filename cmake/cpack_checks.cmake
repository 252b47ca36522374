# Run by cpack before it packages, for the .deb and the Windows zip alike.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR
    "The Debian package needs a maintainer, and none was given. Configure with\n"
    "  cmake -S . -B build -DSPELLCHECK_MAINTAINER=\"Your Name <you@example.org>\"\n"
    "or set DEBFULLNAME and DEBEMAIL before configuring, then run cpack again.")
endif()

# Every time stamp in the archives is the release's, not the build's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SPELLCHECK_RELEASE_EPOCH})
endif()
