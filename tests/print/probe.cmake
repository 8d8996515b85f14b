snapwell_test(NAME probe_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImageInfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProbeToolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageFixtures.cpp
)
add_dependencies(probe_tests snapwell-probe)
target_compile_definitions(probe_tests PRIVATE SNAPWELL_PROBE_TOOL="$<TARGET_FILE:snapwell-probe>")

snapwell_test(NAME probe_qt_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImageInfoQtTest.cpp
)
