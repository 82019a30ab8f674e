# The desktop app as a Debian package: `cpack -G DEB` in the build folder (README: "The
# desktop app as a Debian package"). Its dependencies are read from the binary by
# dpkg-shlibdeps; the copyright file, the changelog and the manual page sit where Debian's
# policy (and lintian) want them, compressed as it wants them.
set(RONDA_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RONDA_PACKAGE_MAINTAINER "Ronda developers <dev@ronda.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(generated ${CMAKE_BINARY_DIR}/package)

# gzip -9n: no name or time stamp in the header, so the same input gives the same bytes.
find_program(RONDA_GZIP gzip REQUIRED)
function(ronda_gzip_install template out destination)
  configure_file(${template} ${generated}/${out} @ONLY)
  add_custom_command(OUTPUT ${generated}/${out}.gz
    COMMAND ${RONDA_GZIP} -9nkf ${generated}/${out}
    DEPENDS ${generated}/${out}
    COMMENT "Compressing ${out} for the package")
  add_custom_target(ronda-package-${out} ALL DEPENDS ${generated}/${out}.gz)
  install(FILES ${generated}/${out}.gz DESTINATION ${destination})
endfunction()
ronda_gzip_install(${RONDA_PACKAGE_DIR}/changelog changelog ${CMAKE_INSTALL_DOCDIR})
ronda_gzip_install(${RONDA_PACKAGE_DIR}/ronda.6 ronda.6 ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${RONDA_PACKAGE_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Named by its component id, the app's id on the stores too.
configure_file(${RONDA_PACKAGE_DIR}/ronda.metainfo.xml ${generated}/app.ronda.party.metainfo.xml @ONLY)
install(FILES ${generated}/app.ronda.party.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ronda)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RONDA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ronda_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found through fontconfig at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "words, topics and films for team party games")
# The synopsis above is the first line; CPack indents these lines into the extended part.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ronda is a companion for five party games played in teams around one
screen: PICTIONARY, DEFINER, EIGHT WORDS, PASSWORD and MOVIES, in Spanish
or English. Pressing the circle reveals the word, topic or film and starts
the countdown; the buzzer ends the round. A scoreboard of six teams and
each game's rules sit above the play area.")
include(CPack)
