target_sources(snapwell_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WebAddresses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowRegistry.h
)
