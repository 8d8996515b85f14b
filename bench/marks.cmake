# The already-imported marks of a large card against a large folder, cold and warm.
add_executable(marks_bench ${CMAKE_CURRENT_LIST_DIR}/MarksBench.cpp)
target_link_libraries(marks_bench PRIVATE snapwell_platform snapwell_core benchmark::benchmark)
