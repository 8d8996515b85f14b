# Desktop metadata and the Debian package (cpack -G DEB in a build folder).
set(SNAPWELL_APP_ID org.example.snapwell)
configure_file(${PROJECT_SOURCE_DIR}/data/${SNAPWELL_APP_ID}.metainfo.xml
               ${PROJECT_BINARY_DIR}/generated/${SNAPWELL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/generated/${SNAPWELL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snapwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ruruvoz Ezizir Adevur")
set(CPACK_PACKAGE_CONTACT "Ruruvoz Ezizir Adevur <author@snapwell.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Import, organize, print and publish the pictures of your digital camera")
# One string: two arguments would make a list, joined by ";" in the package.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "SNAPWELL imports the pictures of a camera medium under new names, organizes them on disk, prints\n"
       "them and index sheets, publishes a gallery page by FTP and announces it by e-mail.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs go without their symbols (a build folder keeps them).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://snapwell.example.org/")
# The libraries the programs link come from dpkg-shlibdeps; these are
# loaded at run time: the SVG icon's image plugin and the metric-compatible
# fonts the windows and pages name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-liberation2")
# Opening pages, pictures and folders with the desktop's programs; Wayland
# sessions without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
include(CPack)
