target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormFTP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormFTPMaintenance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormXfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpWindowParts.cpp
)
