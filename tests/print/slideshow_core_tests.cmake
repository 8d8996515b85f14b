snapwell_test(NAME slideshow_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SlideShowLayoutTest.cpp
)
