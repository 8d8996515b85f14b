target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PrintJobs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintPictures.cpp
)
