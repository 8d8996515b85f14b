# The window's event loop while the organizer's folder removal, the import
# window's marks and the medium's clear run as jobs: its longest pause.
add_executable(stall_bench ${CMAKE_CURRENT_LIST_DIR}/StallBench.cpp)
target_link_libraries(stall_bench PRIVATE snapwell_gui benchmark::benchmark)
