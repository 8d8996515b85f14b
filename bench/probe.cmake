# The picture probe over a generated corpus, beside the open-and-read floor.
add_executable(probe_bench
  ${CMAKE_CURRENT_LIST_DIR}/ProbeBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/print/ImageFixtures.cpp)
target_include_directories(probe_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/print)
target_link_libraries(probe_bench PRIVATE snapwell_core benchmark::benchmark)
