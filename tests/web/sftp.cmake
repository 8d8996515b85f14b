snapwell_test(NAME sftp_tests SECONDS 25 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SftpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SshdServer.cpp)
