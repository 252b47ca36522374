# Install rules and the Debian package. Everything here takes the version
# from project() in the top CMakeLists.txt.
include(GNUInstallDirs)

configure_file(${PROJECT_SOURCE_DIR}/doc/spellcheck.1.in ${PROJECT_BINARY_DIR}/spellcheck.1 @ONLY)

install(TARGETS spellcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/spellcheck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(SPELLCHECK_MAINTAINER "spellcheck developers <spellcheck@localhost>" CACHE STRING
  "Maintainer named in the Debian package")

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
list's text. It is an interactive console tool that pauses after its report.")
set(CPACK_PACKAGE_CONTACT ${SPELLCHECK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SPELLCHECK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
