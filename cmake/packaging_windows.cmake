# The Windows zip: every program (spellcheck.exe, spellcheck-list.exe, spellcheck-fix.exe), the licence and the README as text with
# CR LF line ends (Notepad and every Windows editor show them as written),
# and the example folder with its word list as Dictionary.txt beside the
# letter, so that
#   cd spellcheck-<version>-win32\example
#   ..\spellcheck.exe letter.txt
# checks the letter straight after unpacking.
foreach(name README.md LICENSE)
  file(READ ${PROJECT_SOURCE_DIR}/${name} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(REGEX REPLACE "\\.md$" "" stem ${name})
  file(WRITE ${PROJECT_BINARY_DIR}/zip/${stem}.txt "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name})
endforeach()

get_property(programs GLOBAL PROPERTY spellcheck_programs)
install(TARGETS ${programs} RUNTIME DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/zip/README.txt ${PROJECT_BINARY_DIR}/zip/LICENSE.txt
  DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/example/Dictionary.txt ${PROJECT_SOURCE_DIR}/example/letter.txt
  DESTINATION example)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME spellcheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME spellcheck-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The packages' directories are 0755 whatever the umask of the run that
# packs them: cpack creates them as the umask says, and a packer's 002
# would otherwise give group-writable directories (and different bytes).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_SPELLCHECK_RELEASE_EPOCH ${SPELLCHECK_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_checks.cmake)
include(CPack)
