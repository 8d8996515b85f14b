# An index job of 250 twelve-megapixel pictures to PDF beside a one-core
# decode-only loop over the same files.
add_executable(print_bench ${CMAKE_CURRENT_LIST_DIR}/PrintBench.cpp)
target_link_libraries(print_bench PRIVATE snapwell_gui benchmark::benchmark)
