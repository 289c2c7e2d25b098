# halvex_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One GoogleTest program, each test case registered with CTest on its own.
# GUI programs run on Qt's offscreen platform so that no display is needed.
# Test cases whose name holds "Screenshot" carry the label "screenshots".
include(GoogleTest)

# What every test runs with. Leak detection stays on: the programs carry the suppressions of
# cmake/lsan.supp (third-party libraries only), so a leak of ours fails its test.
set(HALVEX_TEST_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1")

function(halvex_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(env ${HALVEX_TEST_ENVIRONMENT})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test Qt6::Widgets)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
  # gtest_discover_tests would flatten the list into separate properties; a script included
  # after the discovered tests gives them the environment whole, and the labels.
  set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake")
  file(WRITE "${env_script}"
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
    "  foreach(test IN LISTS ${T_NAME}_TESTS)\n"
    "    if(test MATCHES \"Screenshot\")\n"
    "      set_tests_properties(\"\${test}\" PROPERTIES LABELS screenshots)\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
endfunction()
