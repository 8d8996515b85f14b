target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormFloppy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/From411Preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportedMarksView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportRun.cpp
)
