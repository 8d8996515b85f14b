# "cmake --install" lays the program out like any desktop program.
add_test(NAME InstallLayout.ProgramsDesktopEntryAndIcon
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
                 -P ${PROJECT_SOURCE_DIR}/cmake/CheckInstall.cmake)
