# snapwell-probe: the picture probe on the command line.
add_executable(snapwell-probe ${CMAKE_CURRENT_LIST_DIR}/probe/main.cpp)
target_link_libraries(snapwell-probe PRIVATE snapwell_core)
install(TARGETS snapwell-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
