snapwell_test(NAME platform_tests LIBS Qt6::Test SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodePoolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecretsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateFileTest.cpp
)
# The decoder of every picture, over files the tests write with libheif's
# encoder and by hand (DNG).
snapwell_test(NAME picture_decoder_tests LIBS PkgConfig::LIBHEIF SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PictureDecoderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
)
