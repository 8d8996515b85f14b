snapwell_test(NAME ftp_rules_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/FtpRulesTest.cpp)
