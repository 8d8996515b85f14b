target_sources(snapwell_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FolderRemovalJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenameAllJob.cpp
)
