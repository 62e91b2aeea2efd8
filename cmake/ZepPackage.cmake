# Installation layout and the Debian package (scripts/package runs CPack on it).
#
#   /usr/bin/zeprouting                   launcher: starts the program, and the demo web
#                                         application when no web application of one's own is set
#   /usr/lib/zeprouting/zeprouting        the program
#   /usr/bin/zep-webapp, zep-mapimport …  the web application and the command-line tools
#   /usr/share/zeprouting/maps/demo       the demo map
#   /usr/share/applications, /usr/share/icons/hicolor/…   desktop entry and icon

include(GNUInstallDirs)

install(TARGETS zeprouting RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/zeprouting)
install(PROGRAMS packaging/zeprouting-launcher DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME zeprouting)
install(TARGETS zep-webapp zep-mapimport zep-mapinfo zep-geocode zep-route zep-demo-region
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZEP_DEMO_MAP_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zeprouting/maps/demo)
install(FILES packaging/zeprouting.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/icons/zeprouting.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The icon's pixel sizes are rendered from the drawing with every build (rsvg-convert comes with
# scripts/setup; builds for other purposes, such as fuzzing, may go without).
find_program(ZEP_RSVG_CONVERT rsvg-convert)
if(ZEP_RSVG_CONVERT)
  foreach(size 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/zeprouting.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
      COMMAND ${ZEP_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
              ${PROJECT_SOURCE_DIR}/packaging/icons/zeprouting.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/zeprouting.svg
      VERBATIM)
    list(APPEND zep_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(zep_icons ALL DEPENDS ${zep_icon_pngs})
else()
  message(WARNING "rsvg-convert is missing: the package gets no icon PNG sizes "
                  "(scripts/setup installs librsvg2-bin)")
endif()

# Debian's own package documents: copyright and a compressed changelog.
set(zep_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zeprouting)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog >
          ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(zep_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright DESTINATION ${zep_doc_dir})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${zep_doc_dir})

# The installed layout, checked cheaply on every test run (the package itself is built and
# checked by scripts/package).
add_test(NAME package_install_layout
         COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-install ${CMAKE_BINARY_DIR})
set_tests_properties(package_install_layout PROPERTIES LABELS unit)

# scripts/package builds everything first; CPack then only installs what is built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeprouting)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZEPRouting <zeprouting@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "route and staff deployment planning for field technicians")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "ZEPRouting shows the dispatcher's web application, puts the delivered orders\n"
       "on a map, plans a period into optimised day routes and keeps a staff deployment\n"
       "calendar. Day routes are saved for navigation devices (GPX, CoPilot), printed\n"
       "as route sheets and handed to phones as calendar files. Includes a demo web\n"
       "application with a demo map and the map import tool for OpenStreetMap data.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries found by dpkg-shlibdeps: the fonts the map and the route sheet are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/zeprouting")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_FILE_NAME zeprouting_${PROJECT_VERSION}_amd64)
include(CPack)
