target_sources(snapwell_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CurlShared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DashRenameJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FtpJobs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GalleryPageJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostKey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SftpClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UploadPicture.cpp
)
