# Install rules and the Debian package. Everything here takes the version
# from project() in the top CMakeLists.txt.
include(GNUInstallDirs)

find_program(GZIP_PROGRAM gzip REQUIRED)

# The manual page and the changelog are installed compressed, as Debian's
# policy asks, with gzip -n so that no name or time stamp gets in and the
# same sources always give the same bytes.
# Every program has one, doc/<program>.1.in.
get_property(programs GLOBAL PROPERTY spellcheck_programs)
set(compressed "")
set(pages "")
foreach(page IN LISTS programs)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${page}.1.in ${PROJECT_BINARY_DIR}/${page}.1 @ONLY)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/${page}.1.gz)
  list(APPEND pages ${PROJECT_BINARY_DIR}/${page}.1.gz)
endforeach()

# The package's maintainer: SPELLCHECK_MAINTAINER, or else the DEBFULLNAME
# and DEBEMAIL that Debian's own tools read (DEBEMAIL may hold both, as
# "Name <address>"). There is no default: a made-up address would stand in
# the package as its contact.
set(SPELLCHECK_MAINTAINER "" CACHE STRING
  "Maintainer named in the Debian package, as \"Name <address>\"; default from DEBFULLNAME and DEBEMAIL")
set(SPELLCHECK_PACKAGE_MAINTAINER "${SPELLCHECK_MAINTAINER}")
if(NOT SPELLCHECK_PACKAGE_MAINTAINER AND DEFINED ENV{DEBEMAIL})
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(SPELLCHECK_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME})
    set(SPELLCHECK_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()

set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${SPELLCHECK_RELEASE_EPOCH})
string(TIMESTAMP SPELLCHECK_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# The changelog is signed by the maintainer, so there is one only when a
# maintainer is known; cpack refuses to package without one (below).
if(SPELLCHECK_PACKAGE_MAINTAINER)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/changelog.gz)
endif()

foreach(output IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" input ${output})
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nkf ${input}
    DEPENDS ${input}
    COMMENT "Compressing ${input}"
    VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(SPELLCHECK_PACKAGE_MAINTAINER)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
# The example that the README and spellcheck-list(1) run, beside the
# installed README as in the sources and the Windows zip, so that the
# README's link to it holds where it is installed too.
install(FILES ${PROJECT_SOURCE_DIR}/example/Dictionary.txt ${PROJECT_SOURCE_DIR}/example/letter.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/example)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spellcheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "count the words of a text document that are missing from a word list")
set(CPACK_PACKAGE_DESCRIPTION
  "spellcheck reads a word list from Dictionary.txt in the current directory\n\
and a plain-text document named on its command line, and reports how many\n\
of the document's words do not occur in the word list. Words are split at\n\
whitespace, lose a fixed set of punctuation characters and are lowered\n\
before they are looked up; a word counts as found wherever it occurs in the\n\
list's text. It is an interactive console tool that pauses after its report.\n\
spellcheck-list names those words, one per line as they stand in the\n\
document, with grep-like options for pipes and scripts; its exit status is\n\
0 when no word is missing and 1 when some are (grep's 0 is a match).\n\
spellcheck-fix corrects them in place, stopping at each on the terminal or\n\
applying a list of corrections, and replaces a file only whole.")
set(CPACK_PACKAGE_CONTACT "${SPELLCHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPELLCHECK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's word list is the example's, a few dozen words: a real one
# comes from a word-list package, which spellcheck-list -d reads.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wamerican | wordlist")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The packages' directories are 0755 whatever the umask of the run that
# packs them: cpack creates them as the umask says, and a packer's 002
# would otherwise give group-writable directories (and different bytes).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Read by cpack when it packages, not when CMake configures: a build needs
# no maintainer, a package does.
set(CPACK_SPELLCHECK_RELEASE_EPOCH ${SPELLCHECK_RELEASE_EPOCH})
if(CMAKE_CROSSCOMPILING)
  set(CPACK_SPELLCHECK_CROSS_TARGET ${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_SPELLCHECK_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_deb_files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack_deb_modes.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_checks.cmake)
include(CPack)
