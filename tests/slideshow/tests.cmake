snapwell_test(NAME slideshow_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SlideShowLayoutTest.cpp
)
snapwell_test(NAME slideshow_window_tests SECONDS 4 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PictureShowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  LIBS PkgConfig::LIBHEIF
)
