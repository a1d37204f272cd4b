# The Debian package: `cpack -G DEB` in the build folder gives tabul_VERSION_ARCH.deb, which
# installs under /usr what `cmake --install` installs, the manual page compressed, with the
# copyright file and changelog that Debian wants beside the README.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabul)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TaBuL project")
set(CPACK_PACKAGE_CONTACT "The TaBuL project <tabul@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "incoming echomail traffic report for GT bulletin boards")
# The extended description, in lines as Debian's control file wants them (lintian counts 80).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "TaBuL counts the echomail that each import brings to a GT bulletin board
kept by a DOS emulator in host folders. Run before the import, it records
every message area's high message number; run after it, it writes the
Message Traffic Report of incoming EchoMail into a plain and an ANSI
bulletin and onto the screen. The mail event /usr/share/tabul/mail-event
runs both around the import, for cron, with the settings of
/etc/default/tabul; dos-batch runs the import as a DOS batch in DOSBox.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# dos-batch needs DOSBox, which a board kept by another emulator does without.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
# After the install into the staging folder: the page compressed, copyright and changelog,
# and the settings file, which dpkg keeps as the sysop edited it (a conffile).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_staging.cmake)
set(CPACK_TABUL_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/doc/debian)
set(CPACK_TABUL_SETTINGS ${CMAKE_SOURCE_DIR}/examples/tabul-settings)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/doc/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
