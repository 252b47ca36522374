# Run by cpack after the install into its staging directory and before it
# packs it: files that belong in the .deb only, not in an install into a
# prefix (lintian's overrides mean nothing in /usr/local).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  # Made here, not by install(), so the umask would decide their modes.
  file(CHMOD "${overrides}/.." "${overrides}" DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(COPY_FILE "${CPACK_SPELLCHECK_LINTIAN_OVERRIDES}" "${overrides}/spellcheck")
  file(CHMOD "${overrides}/spellcheck" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
