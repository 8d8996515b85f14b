snapwell_test(NAME import_shot_tmp SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShotTmp.cpp)
