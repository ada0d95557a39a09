# tavolin_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One test executable per area. GUI tests run on the offscreen platform.
# The test data folder as the test executables see it (under Wine: Z:/...).
set(TAVOLIN_TEST_DATA_DIR "${PROJECT_SOURCE_DIR}/tests/data" CACHE STRING "Test data folder seen by the tests")
function(tavolin_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    TAVOLIN_TEST_DATA="${TAVOLIN_TEST_DATA_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
          "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  if(T_GUI)
    # The window's settings and kept grid go to folders of the test's own, not the user's.
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.config"
                    "XDG_STATE_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.state")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
