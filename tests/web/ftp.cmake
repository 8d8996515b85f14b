snapwell_test(NAME ftp_rules_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/FtpRulesTest.cpp)
snapwell_test(NAME ftp_client_tests SECONDS 25 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FtpClientTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadKillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VsftpdServer.cpp)
# A whole upload in a process of its own, for the tests that kill it.
if(TARGET ftp_client_tests)
  add_executable(snapwell-upload-once ${CMAKE_CURRENT_LIST_DIR}/UploadOnce.cpp)
  target_link_libraries(snapwell-upload-once PRIVATE snapwell_platform snapwell_core)
  set_target_properties(snapwell-upload-once PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_dependencies(ftp_client_tests snapwell-upload-once)
endif()
snapwell_test(NAME ftp_window_tests SECONDS 3 LIBS PkgConfig::LIBHEIF SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormFTPTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeFtp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp)
