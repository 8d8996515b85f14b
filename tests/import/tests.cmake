snapwell_test(NAME import_logic_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImportFlowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportNamingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportProgressTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediumLogicTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewPagerTest.cpp
)
find_package(Qt6 REQUIRED COMPONENTS Test)
snapwell_test(NAME import_window_tests SECONDS 20 LIBS Qt6::Test PkgConfig::LIBHEIF SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FormFloppyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/From411PreviewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/OrientedPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleFloppyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloppyFromMainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportMediumTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImportedMarksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LyingDisk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadBackTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecondCopyTest.cpp
)
# The sample medium tests run the generator (neither exists in the core-only build).
if(TARGET import_window_tests)
  add_dependencies(import_window_tests snapwell-make-sample-floppy)
endif()
