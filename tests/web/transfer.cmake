snapwell_test(NAME web_transfer_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpDialogueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferStepsTest.cpp
)
