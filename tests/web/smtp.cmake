snapwell_test(NAME test_ca_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TestCaTest.cpp)
snapwell_test(NAME smtp_core_tests CORE SOURCES ${CMAKE_CURRENT_LIST_DIR}/MailConnectionTest.cpp)
snapwell_test(NAME smtp_job_tests SECONDS 30 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SmtpJobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailSubmission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SmtpTestServer.cpp)
