target_sources(snapwell_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClearMediumJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportedMarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListMediumJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarksDisk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarksJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediumFolders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanImportJob.cpp
)
