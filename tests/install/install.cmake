# "cmake --install" lays the program out like any desktop program.
add_test(NAME InstallLayout.ProgramsDesktopEntryAndIcon
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
                 -P ${PROJECT_SOURCE_DIR}/cmake/CheckInstall.cmake)

# The Debian package: metadata validated, dependencies complete, unpacked
# into a fresh root and started on a private Xvfb display.
if(NOT SNAPWELL_CORE_ONLY)
  add_test(NAME InstallPackage.DebianPackageValidatesAndStarts
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${PROJECT_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/package-check ${PROJECT_VERSION})
  set_tests_properties(InstallPackage.DebianPackageValidatesAndStarts PROPERTIES TIMEOUT 300 COST 20)
endif()
