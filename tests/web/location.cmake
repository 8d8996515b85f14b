snapwell_test(NAME web_publishing_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LocationStripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadEstimateTest.cpp
)
