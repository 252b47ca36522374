# Renders the manual page with every groff warning on; any warning fails.
#   cmake -DGROFF=... -DPAGE=... -P lint_manual.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE}
  RESULT_VARIABLE failed ERROR_VARIABLE warnings)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff finds fault with ${PAGE}:\n${warnings}")
endif()
