# dx_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS gpu])
# One GoogleTest executable; each TEST becomes a CTest case.
function(dx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "DEXILO_TEST_OUT=${CMAKE_BINARY_DIR}/test-output"
    DISCOVERY_TIMEOUT 120)
endfunction()
