# Web-sized copies per second from 12-MP JPEGs, and the bytes an upload of
# 40 such pictures sends with and without them (beside curl of the originals).
add_executable(web_copy_bench
  ${CMAKE_CURRENT_LIST_DIR}/WebCopyBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/web/FtpTestServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/LocalPeer.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TestCa.cpp)
target_include_directories(web_copy_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(web_copy_bench PRIVATE SNAPWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(web_copy_bench PRIVATE snapwell_platform benchmark::benchmark)
