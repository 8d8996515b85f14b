snapwell_test(NAME ftp_rules_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/FtpRulesTest.cpp)
snapwell_test(NAME ftp_client_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FtpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp)
