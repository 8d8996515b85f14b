snapwell_test(NAME platform_tests LIBS Qt6::Test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodePoolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateFileTest.cpp
)
