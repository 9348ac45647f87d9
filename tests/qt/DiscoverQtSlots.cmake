# Asks a Qt Test binary for its test functions (-functions) and writes a ctest entry for each,
# named TEST_NAME.slot. Run after every build of the binary, so that a new slot is a new test.
# In: TEST_BINARY, TEST_NAME, TEST_WRAPPER (a script each run goes through, or empty), OUTPUT.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_BINARY} -functions
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_BINARY} -functions failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
  message(FATAL_ERROR "${TEST_BINARY} -functions names no test function")
endif()

set(command "[==[${TEST_BINARY}]==]")
if(TEST_WRAPPER)
  set(command "bash [==[${TEST_WRAPPER}]==] ${command}")
endif()
set(entries "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" slot "${function}")
  string(APPEND entries
    "add_test([==[${TEST_NAME}.${slot}]==] ${command} [==[${slot}]==])\n"
    "set_tests_properties([==[${TEST_NAME}.${slot}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
endforeach()
file(WRITE "${OUTPUT}" "${entries}")
