target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebAddresses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/MainArtwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmTip.cpp
)
