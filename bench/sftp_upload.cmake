# Upload of camera pictures and a page to a private OpenSSH sshd on
# 127.0.0.1 over SFTP, beside curl sftp:// uploading the same files.
add_executable(sftp_upload_bench
  ${CMAKE_CURRENT_LIST_DIR}/SftpUploadBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/web/SshdServer.cpp)
target_include_directories(sftp_upload_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(sftp_upload_bench PRIVATE snapwell_platform benchmark::benchmark)
