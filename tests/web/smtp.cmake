snapwell_test(NAME test_ca_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCaTest.cpp)
