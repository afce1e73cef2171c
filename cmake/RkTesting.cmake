# GoogleTest from Debian's googletest sources, built for the target at hand.
enable_testing()

set(RK_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS "${RK_GOOGLETEST_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${RK_GOOGLETEST_DIR} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${RK_GOOGLETEST_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# Sources are UTF-8; every string literal becomes a CP932 byte string, the
# encoding of every text the program shows or stores. GoogleTest (added
# above) keeps its own literals. <chrono> holds a literal that CP932 cannot
# encode: the clocks come with <thread> instead. clang knows no execution
# character set but UTF-8, so the fuzz build keeps UTF-8 literals: fuzzing
# looks for crashes, not for texts.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP932)
endif()
add_compile_options(-Wall -Wextra)

# rk_add_test(NAME SOURCES ... [LIBRARIES ...] [GUI] [WINDOWS_ONLY] [OWN_MAIN] [TIMEOUT s])
# One executable per test program; ctest runs it once (under Wine in the
# Windows build), never once per test case. GUI programs share one display,
# so they never run at the same time.
function(rk_add_test name)
  cmake_parse_arguments(T "GUI;WINDOWS_ONLY;OWN_MAIN" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT RK_WINDOWS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 900)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} rk_test_support GTest::gmock GTest::gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${name}")
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display LABELS gui)
  endif()
endfunction()

# rk_add_benchmark(NAME SOURCES ... [LIBRARIES ...]): a program that prints
# figures; it never fails a test run on timing.
function(rk_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBRARIES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/benchmarks)
endfunction()
