target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlreadyImported.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderSpan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportFlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportLedger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportNaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewPager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecondCopy.cpp
)
