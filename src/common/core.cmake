target_sources(snapwell_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DateTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorNumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
)
