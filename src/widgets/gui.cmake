target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DevicePixmap.h
  ${CMAKE_CURRENT_LIST_DIR}/DirListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirListBox.h
  ${CMAKE_CURRENT_LIST_DIR}/DriveListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveListBox.h
  ${CMAKE_CURRENT_LIST_DIR}/FileListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileListBox.h
  ${CMAKE_CURRENT_LIST_DIR}/FolderText.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpIcon.h
  ${CMAKE_CURRENT_LIST_DIR}/HotSpot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotSpot.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageBox.h
  ${CMAKE_CURRENT_LIST_DIR}/NamedControl.h
)
