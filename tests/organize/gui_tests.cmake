snapwell_test(NAME organize_window_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormRenameAllTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  LIBS PkgConfig::LIBHEIF
)
