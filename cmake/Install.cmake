# Installation and the Debian package: the program and its headless road, their manual pages,
# the desktop entry, the icon in the hicolor theme, the AppStream metainfo, and the copyright
# file and changelog where Debian keeps them.
include(GNUInstallDirs)

set(SPARBUCH_APP_ID de.sparbuch.Sparbuch)

install(TARGETS Sparbuch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/sparbuch-headless
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, as gzip -9n makes them (no name, no
# time stamp in the header).
set(_sparbuch_doc_build ${CMAKE_BINARY_DIR}/doc)
set(_sparbuch_compressed)
foreach(page Sparbuch.1 sparbuch-headless.1)
  configure_file(${PROJECT_SOURCE_DIR}/data/doc/${page}.in ${_sparbuch_doc_build}/${page} @ONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/data/doc/changelog ${_sparbuch_doc_build}/changelog COPYONLY)
foreach(file Sparbuch.1 sparbuch-headless.1 changelog)
  add_custom_command(OUTPUT ${_sparbuch_doc_build}/${file}.gz
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${_sparbuch_doc_build}/${file}
            ${_sparbuch_doc_build}/${file}.gz
    DEPENDS ${_sparbuch_doc_build}/${file}
    VERBATIM)
  list(APPEND _sparbuch_compressed ${_sparbuch_doc_build}/${file}.gz)
endforeach()
add_custom_target(sparbuch_docs ALL DEPENDS ${_sparbuch_compressed})
install(FILES ${_sparbuch_doc_build}/Sparbuch.1.gz ${_sparbuch_doc_build}/sparbuch-headless.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's own name, whatever the project is called: Debian looks for them there.
install(FILES ${PROJECT_SOURCE_DIR}/data/doc/copyright ${_sparbuch_doc_build}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sparbuch)
install(FILES ${PROJECT_SOURCE_DIR}/data/${SPARBUCH_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${SPARBUCH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sparbuch-32.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
        RENAME ${SPARBUCH_APP_ID}.png)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sparbuch.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SPARBUCH_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sparbuch)
set(CPACK_PACKAGE_VENDOR "Sparbuch")
set(CPACK_PACKAGE_CONTACT "Sparbuch maintainers <maintainers@sparbuch.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Savings calculator with simple and compound interest")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/data/doc/description)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The computed library dependencies, plus what the program cannot start or lay out without:
# Qt's platform plugins and the font its forms are measured with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tigervnc-standalone-server, tigervnc-tools")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CPack moves the program's debug symbols to the sparbuch-dbgsym package (.ddeb) under its build
# ID and strips the program it packages (so CPACK_STRIP_FILES stays off: it would strip first).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
