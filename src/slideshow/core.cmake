target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SlideShowLayout.cpp
)
