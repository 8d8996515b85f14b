snapwell_test(NAME web_transfer_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpDialogueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferStepsTest.cpp
)

snapwell_test(NAME web_transfer_window_tests SECONDS 5 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormXferTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpTestServer.cpp
)
