snapwell_test(NAME desktop_window_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenScaleTest.cpp
)
if(TARGET desktop_window_tests)
  # The same screen tests on a screen scaled by 2 (Qt's device pixel ratio).
  add_test(NAME ScreenScale.ScaledBy2
           COMMAND desktop_window_tests --gtest_filter=ScreenScale.*)
  set_tests_properties(ScreenScale.ScaledBy2 PROPERTIES
                       ENVIRONMENT "QT_SCALE_FACTOR=2;SNAPWELL_TEST_SCALE=2" TIMEOUT 120)
endif()
