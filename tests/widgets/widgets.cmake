snapwell_test(NAME widgets_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ListBoxesTest.cpp
)
