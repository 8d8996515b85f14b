snapwell_test(NAME web_publishing_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LocationStripTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadEstimateTest.cpp
)
snapwell_test(NAME web_publishing_tests SECONDS 26 LIBS PkgConfig::LIBHEIF SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PublishPicturesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeFtp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpTestServer.cpp)
