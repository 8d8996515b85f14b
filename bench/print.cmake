# An index job of 250 twelve-megapixel pictures to PDF beside a one-core
# decode-only loop over the same files, and the same job through a private
# CUPS server's PDF queue.
add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/PrintBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/print/CupsPdfServer.cpp)
target_include_directories(print_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/print ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(print_bench PRIVATE SNAPWELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(print_bench PRIVATE snapwell_gui benchmark::benchmark)
