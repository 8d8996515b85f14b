# Upload of camera pictures and a page to pyftpdlib with TLS on 127.0.0.1,
# beside curl --ssl-reqd uploading the same files over one connection; and
# the pictures to vsftpd with its stock TLS settings, the same two ways.
add_executable(ftp_upload_bench
  ${CMAKE_CURRENT_LIST_DIR}/FtpUploadBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/web/FtpTestServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/web/VsftpdServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LocalPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestCa.cpp)
target_include_directories(ftp_upload_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(ftp_upload_bench PRIVATE SNAPWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(ftp_upload_bench PRIVATE snapwell_platform benchmark::benchmark)
