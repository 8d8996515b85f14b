if(SNAPWELL_CORE_ONLY)
  return()
endif()
# The two journeys through the real windows, from the main window onwards.
snapwell_test(NAME journey_tests SECONDS 6 SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImportJourneyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PublicationJourneyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/PdfCheck.cpp
)
# The sample medium is drawn once, at build time; every journey copies it.
set(SNAPWELL_SAMPLE_MEDIUM ${PROJECT_BINARY_DIR}/sample-medium)
add_custom_command(OUTPUT ${SNAPWELL_SAMPLE_MEDIUM}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SNAPWELL_SAMPLE_MEDIUM}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:snapwell-make-sample-floppy> ${SNAPWELL_SAMPLE_MEDIUM}
  COMMAND ${CMAKE_COMMAND} -E touch ${SNAPWELL_SAMPLE_MEDIUM}.stamp
  DEPENDS snapwell-make-sample-floppy
  COMMENT "Drawing the sample camera medium")
add_custom_target(sample_medium DEPENDS ${SNAPWELL_SAMPLE_MEDIUM}.stamp)
add_dependencies(journey_tests sample_medium)
target_compile_definitions(journey_tests PRIVATE SNAPWELL_SAMPLE_MEDIUM="${SNAPWELL_SAMPLE_MEDIUM}")
