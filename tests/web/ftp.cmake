snapwell_test(NAME ftp_rules_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/FtpRulesTest.cpp)
snapwell_test(NAME ftp_client_tests SECONDS 10 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FtpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VsftpdServer.cpp)
snapwell_test(NAME ftp_window_tests SECONDS 3 LIBS PkgConfig::LIBHEIF SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormFTPTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeFtp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp)
