if(SNAPWELL_CORE_ONLY)
  return()  # needs Qt to draw the pictures
endif()
# tools/make-sample-card builds this and runs it.
add_executable(snapwell-make-sample-card
  ${CMAKE_CURRENT_LIST_DIR}/sample-card/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample-card/DngFile.cpp
)
target_link_libraries(snapwell-make-sample-card PRIVATE snapwell_options Qt6::Gui PkgConfig::LIBHEIF)
target_include_directories(snapwell-make-sample-card PRIVATE ${CMAKE_CURRENT_LIST_DIR})
