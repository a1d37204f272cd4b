# Install step: the manual page, the mail event and the server's systemd unit with /usr/local replaced by the prefix of
# this install, so that the script finds the tabul it was installed with. A prefix that the
# shell would read otherwise inside double quotes stops the install.
if(CMAKE_INSTALL_PREFIX MATCHES "[\"$`\\\\]")
  message(FATAL_ERROR "the install prefix may not hold \", $, ` or \\: ${CMAKE_INSTALL_PREFIX}")
endif()
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
# Installs into other prefixes may run at the same time from one build.
string(MD5 key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staged "${TABUL_BUILD_DIR}/install-staged/${key}")
file(MAKE_DIRECTORY "${staged}")
foreach(item "doc/tabul.1|share/man/man1|OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ"
             "examples/mail-event|share/tabul|OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE"
             # The server's unit names the tabul of this install.
             "examples/tabul-serve@.service|lib/systemd/system|OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ")
  string(REPLACE "|" ";" item "${item}")
  list(GET item 0 source)
  list(GET item 1 destination)
  list(GET item 2 permissions)
  separate_arguments(permissions)
  file(READ "${TABUL_SOURCE_DIR}/${source}" text)
  string(REPLACE "/usr/local/" "${prefix}/" text "${text}")
  get_filename_component(name "${source}" NAME)
  file(WRITE "${staged}/${name}" "${text}")
  file(INSTALL "${staged}/${name}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}"
       FILE_PERMISSIONS ${permissions})
endforeach()
file(REMOVE_RECURSE "${staged}")
