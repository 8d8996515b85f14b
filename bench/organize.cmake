# The organizer opening a large folder and the slide show's step from one
# big picture to the next.
add_executable(organize_bench ${CMAKE_CURRENT_LIST_DIR}/OrganizeBench.cpp)
target_link_libraries(organize_bench PRIVATE snapwell_gui benchmark::benchmark)
