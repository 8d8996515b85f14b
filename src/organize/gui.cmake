target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormRenameAll.cpp
)
