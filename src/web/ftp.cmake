target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FtpRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GroupSelect.cpp
)
target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormFTP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormFTPMaintenance.cpp
)
