# Run by cpack after the install into its staging folder, before the .deb is made: the
# manual page and the changelog compressed as Debian keeps them (gzip -9n, no name or time
# inside), and the copyright file, beside the README in /usr/share/doc/tabul; the settings
# file as /etc/default/tabul, naming the package's paths.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT EXISTS "${usr}/bin/tabul")
  message(FATAL_ERROR "the staging folder holds no usr/bin/tabul: ${usr}")
endif()
set(doc "${usr}/share/doc/tabul")
file(COPY "${CPACK_TABUL_DEBIAN_DIR}/changelog" "${CPACK_TABUL_DEBIAN_DIR}/copyright"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(file "${usr}/share/man/man1/tabul.1" "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
set(etc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/etc/default")
file(READ "${CPACK_TABUL_SETTINGS}" settings)
string(REPLACE "/usr/local/" "/usr/" settings "${settings}")
file(MAKE_DIRECTORY "${etc}")
file(WRITE "${etc}/tabul" "${settings}")
file(CHMOD "${etc}/tabul" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
