target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FolderRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenameRules.cpp
)
