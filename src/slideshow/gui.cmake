target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PictureShow.cpp
)
