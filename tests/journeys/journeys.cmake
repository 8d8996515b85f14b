if(SNAPWELL_CORE_ONLY)
  return()
endif()
# The two journeys through the real windows, from the main window onwards.
snapwell_test(NAME journey_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ImportJourneyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PublicationJourneyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../print/PdfCheck.cpp
)
add_dependencies(journey_tests snapwell-make-sample-floppy)
target_compile_definitions(journey_tests PRIVATE
  SNAPWELL_SAMPLE_FLOPPY_TOOL="$<TARGET_FILE:snapwell-make-sample-floppy>")
