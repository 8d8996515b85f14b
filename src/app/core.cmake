target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionSettingsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/COpSysInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowLogic.cpp
)
