# Installation and the Debian package: the program, its desktop entry, the icon in the hicolor
# theme and the AppStream metainfo, each where the desktop looks for it.
include(GNUInstallDirs)

set(SPARBUCH_APP_ID de.sparbuch.Sparbuch)

install(TARGETS Sparbuch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
