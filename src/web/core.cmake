target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FtpRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GroupSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocationStrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailHeaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpDialogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpOpening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadEstimate.cpp
)
