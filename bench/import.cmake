# Import copy beside cp + sync, and the preview's page change.
add_executable(import_bench ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp)
target_link_libraries(import_bench PRIVATE snapwell_gui benchmark::benchmark)
target_compile_definitions(import_bench PRIVATE SNAPWELL_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(import_bench snapwell-make-sample-floppy)
