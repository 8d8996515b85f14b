snapwell_test(NAME location_strip_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocationStripTest.cpp)
