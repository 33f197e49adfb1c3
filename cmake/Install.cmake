# Installation: the program and its headless road, their manual pages in English and German, the
# desktop entry, the icon in the hicolor theme, the AppStream metainfo, and the copyright file and
# changelog where Debian keeps them. The Debian package (debian/) installs through these rules.
include(GNUInstallDirs)

set(SPARBUCH_APP_ID de.sparbuch.Sparbuch)

install(TARGETS Sparbuch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/sparbuch-headless
        DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, as gzip -9n makes them (no name, no
# time stamp in the header). The German pages (NAME.de.1.in) go where man looks for them under a
# German LANG.
set(_sparbuch_doc_build ${CMAKE_BINARY_DIR}/doc)
set(_sparbuch_compressed)
foreach(page Sparbuch sparbuch-headless)
  configure_file(${PROJECT_SOURCE_DIR}/data/doc/${page}.1.in ${_sparbuch_doc_build}/${page}.1 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/doc/${page}.de.1.in ${_sparbuch_doc_build}/de/${page}.1
                 @ONLY)
endforeach()
# One changelog and one copyright file, the package's (debian/).
configure_file(${PROJECT_SOURCE_DIR}/debian/changelog ${_sparbuch_doc_build}/changelog COPYONLY)
foreach(file Sparbuch.1 sparbuch-headless.1 de/Sparbuch.1 de/sparbuch-headless.1 changelog)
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
install(FILES ${_sparbuch_doc_build}/de/Sparbuch.1.gz ${_sparbuch_doc_build}/de/sparbuch-headless.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
# The package's own name, whatever the project is called: Debian looks for them there.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${_sparbuch_doc_build}/changelog.gz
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
