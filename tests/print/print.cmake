snapwell_test(NAME print_layout_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintLayoutTest.cpp
)
