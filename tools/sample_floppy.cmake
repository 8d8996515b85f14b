if(SNAPWELL_CORE_ONLY)
  return()  # needs Qt to draw the pictures
endif()
# tools/make-sample-floppy builds this and runs it.
add_executable(snapwell-make-sample-floppy
  ${CMAKE_CURRENT_LIST_DIR}/sample-floppy/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample-floppy/MpegWriter.cpp
)
target_link_libraries(snapwell-make-sample-floppy PRIVATE snapwell_options Qt6::Gui)
target_include_directories(snapwell-make-sample-floppy PRIVATE ${CMAKE_CURRENT_LIST_DIR})
