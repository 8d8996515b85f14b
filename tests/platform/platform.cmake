snapwell_test(NAME platform_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretsTest.cpp
)
