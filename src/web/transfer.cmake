target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpDialogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferSteps.cpp
)
target_sources(snapwell_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageFile.cpp
)
target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormXfer.cpp
)
