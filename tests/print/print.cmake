snapwell_test(NAME print_layout_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintLayoutTest.cpp
)
snapwell_test(NAME print_jobs_tests SECONDS 4 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintJobsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OrientedPictures.cpp
  LIBS PkgConfig::LIBHEIF
)
snapwell_test(NAME print_window_tests SECONDS 3 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintOptionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfCheck.cpp
)
# Through a private CUPS server with a PDF queue (tools/cups-pdf-queue.sh).
snapwell_test(NAME print_cups_tests SECONDS 4 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PrintCupsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CupsPdfServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PdfCheck.cpp
)
