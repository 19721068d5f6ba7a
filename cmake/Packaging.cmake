# The Debian package: the host in /usr/lib/veltra-school with its data/ folder (the app library, the
# modules it opens on first use and the video player), a launcher on the PATH, the desktop entry and the icon in the freedesktop
# folders. The dependencies are read from the binaries (dpkg-shlibdeps): the Qt packages used.
set(VELTRA_INSTALL_DIR lib/veltra-school)
install(TARGETS veltra-school RUNTIME DESTINATION ${VELTRA_INSTALL_DIR})
install(TARGETS app pdf_tools qr_camera geolocation LIBRARY DESTINATION ${VELTRA_INSTALL_DIR}/data
        RUNTIME DESTINATION ${VELTRA_INSTALL_DIR}/data)
if(TARGET youtube_player)
  install(TARGETS youtube_player RUNTIME DESTINATION ${VELTRA_INSTALL_DIR}/data)
endif()
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${VELTRA_INSTALL_DIR}/veltra-school \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/veltra-school\" SYMBOLIC)")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veltra-school.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/app/veltra-school-256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME veltra-school.png)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/app/veltra-school-48.png
        DESTINATION share/icons/hicolor/48x48/apps RENAME veltra-school.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltra-school)
set(CPACK_PACKAGE_VENDOR "Veltra")
set(CPACK_PACKAGE_VERSION "${VELTRA_VERSION_NAME}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Veltra SCHOOL - gestion scolaire")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltra <support@veltraschool.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${VELTRA_BUILD_NUMBER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialog texts in French, and the desktop's openers of links and calendar files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# The app library and the modules are loaded at run time, not linked: their private libraries are ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/data")
# Built as shared libraries (VELTRA_SHARED_LIBS), the app library's own libraries go beside it.
if(VELTRA_SHARED_LIBS)
  get_property(VELTRA_APP_LIBRARIES GLOBAL PROPERTY VELTRA_APP_LIBRARIES)
  set_target_properties(app ${VELTRA_APP_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(${VELTRA_APP_LIBRARIES} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  install(TARGETS ${VELTRA_APP_LIBRARIES} LIBRARY DESTINATION ${VELTRA_INSTALL_DIR}/data)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/lib")
endif()
include(CPack)
