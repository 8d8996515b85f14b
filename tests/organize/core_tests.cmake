snapwell_test(NAME organize_core_tests CORE SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FolderRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenameRulesTest.cpp
)
