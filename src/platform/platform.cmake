target_sources(snapwell_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderListJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Job.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramExit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Prompter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Secrets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaleCopiesJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TlsTrust.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unattended.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaitCursor.cpp
)
