# halvex_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One GoogleTest program, each test case registered with CTest on its own.
# GUI programs run on Qt's offscreen platform so that no display is needed.
include(GoogleTest)

function(halvex_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  set(env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1")
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test Qt6::Widgets)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()
