# Run by cpack after it has made the .deb. cpack writes the package's three
# ar members (debian-binary, control.tar.*, data.tar.*) as files first, so
# their modes in the ar headers are the umask's: 0664 under a packer's
# umask 002, 0644 under 022, and the same sources would give different
# bytes. Every member is set to 0644 here, in place, as dpkg-deb writes them.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  file(SIZE "${package}" length)
  file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/ar-mode" "100644  ")
  set(header 8)
  while(header LESS length)
    # An ar member's header: name (16), time (12), owner (6), group (6),
    # mode (8, octal), size (10, decimal), "`\n"; the data is padded to an
    # even length.
    file(READ "${package}" size OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${size}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode_at "${header} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE "${CPACK_TOPLEVEL_DIRECTORY}/ar-mode" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not set the modes of the members of ${package}")
    endif()
    math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
