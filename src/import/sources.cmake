target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImportNaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewPager.cpp
)
target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImportEngine.cpp
)
target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormFloppy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/From411Preview.cpp
)
