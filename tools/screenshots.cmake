if(SNAPWELL_CORE_ONLY)
  return()
endif()
# tools/screenshots.sh builds this and runs it under Xvfb.
add_executable(snapwell-screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots/main.cpp)
target_link_libraries(snapwell-screenshots PRIVATE snapwell_gui)
add_dependencies(snapwell-screenshots snapwell-make-sample-floppy)
target_compile_definitions(snapwell-screenshots PRIVATE
  SNAPWELL_SAMPLE_FLOPPY_TOOL="$<TARGET_FILE:snapwell-make-sample-floppy>")
