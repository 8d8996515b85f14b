snapwell_test(NAME app_logic_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionSettingsFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellLogicTest.cpp
)
snapwell_test(NAME app_window_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsKeyWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormConnectionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartUpTest.cpp
)
