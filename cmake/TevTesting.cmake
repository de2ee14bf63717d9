# Test helpers shared by every area.
#
# tev_add_gtest(<name> LABELS <label>... SOURCES <file>... [LIBS <lib>...] [QT]
#               [LINE] [REAL_CYCLE] [REAL_CYCLE_CASES <regex>] [LAUNCHER <program>]
#               [SAMPLE_DATA] [SCREENSHOTS] [EACH_CASE])
#   Builds one GoogleTest executable and registers it with CTest under the
#   given labels (ctest -L <label> runs one area). A program of quick cases
#   runs whole, as one CTest test: starting a process per case (Qt's start-up,
#   the dynamic linking) cost ten times the cases' own work. It runs through
#   run_gtest_program.py, which passes it only when every case the program
#   lists ran and passed: a skipped case, or a case that ends the process
#   before the program's report, fails it. The cases of a
#   program that waits on a simulated line or a display (LINE, REAL_CYCLE,
#   REAL_CYCLE_CASES, LAUNCHER, label e2e) or that is marked EACH_CASE are
#   registered one by one, so that they run side by side. QT runs the cases on
#   Qt's offscreen platform. LINE is for cases that run a simulated line at a
#   fast tick under a slow link cycle (50 ms), whose time-outs stand the load of
#   other tests: each takes one of the run's jobs, as it mostly waits on the
#   line. REAL_CYCLE is
#   for suites at the oscilloscope's real 10 ms cycle: their cases take three
#   jobs each and run beside the others (the link's time-outs count in its
#   passes, so a machine loaded with other tests makes them slower, never
#   sooner). REAL_CYCLE_CASES is for the few cases of another suite whose
#   names match <regex>: they take two jobs each and run beside the others. LAUNCHER starts each case
#   (and the listing) through <program> followed by the test's command line;
#   its exit code 77 marks the case skipped (the desktop suite's display).
#   SAMPLE_DATA gives the sources the sample data folder (data/ of the source
#   tree) as TEV_SAMPLE_DATA_DIR; SCREENSHOTS gives them the folder the tests'
#   pictures go to (screenshots/ of the build folder) as TEV_SCREENSHOT_DIR,
#   which tests/support/screenshot.h writes into.
#   A program of several test files compiles them as one (TEV_UNITY_TESTS):
#   names at file scope must then differ between the files of one program.

# The window tests' precompiled header (tev_reuse_qt_pch).
include(${CMAKE_CURRENT_LIST_DIR}/TevPch.cmake)

option(TEV_UNITY_TESTS "Compile each test program's files as one" ON)

# The compile options every test program gets.
function(_tev_test_compile_options target)
  if(TEV_QUICK_TESTS)
    # Tests check behaviour, not speed: optimising and describing their large
    # test-case bodies costs more build time than it ever saves when they run
    # (the code under test keeps the build's own optimisation). Sanitizer
    # builds optimise a little, since their checks make every line slower.
    target_compile_options(${target} PRIVATE $<IF:$<BOOL:${TEV_SANITIZE}>,-O1,-O0> $<$<NOT:$<BOOL:${TEV_SANITIZE}>>:-g0>)
    # Clang compiles such code in three fifths of GCC's time. The code under
    # test keeps the build's compiler and optimisation; both compilers share
    # the C++ library's ABI, so their objects link into one program.
    if(TEV_CLANG_TESTS AND NOT TEV_SANITIZE)
      set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
        ${PROJECT_SOURCE_DIR}/cmake/clang_compile.sh ${TEV_CLANG_CXX})
    endif()
  endif()
endfunction()

if(TEV_BUILD_TESTS)
  enable_testing()
  if(TEV_QUICK_TESTS AND TEV_CLANG_TESTS AND NOT TEV_SANITIZE)
    find_program(TEV_CLANG_CXX NAMES clang++ clang++-14 DOC "The compiler of the tests' own sources (TEV_CLANG_TESTS)")
    if(NOT TEV_CLANG_CXX)
      message(FATAL_ERROR "TEV_CLANG_TESTS needs clang++ (scripts/setup installs it), or turn the option off")
    endif()
  endif()
  find_package(GTest REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  include(GoogleTest)
  # The interpreter itself rather than a launcher in front of it (a version
  # manager's shim costs seconds per start, and it starts once per program).
  if(NOT TEV_TEST_PYTHON)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE _tev_python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _tev_python_status)
    if(NOT _tev_python_status EQUAL 0 OR NOT EXISTS "${_tev_python}")
      set(_tev_python ${Python3_EXECUTABLE})
    endif()
    set(TEV_TEST_PYTHON "${_tev_python}" CACHE INTERNAL "The Python interpreter that runs the whole test programs")
  endif()
endif()
set(_TEV_GTEST_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run_gtest_program.py")

# A test program of windows compiles with the shared header precompiled, the
# one of a target made for that alone with the test programs' options.
function(_tev_use_test_pch target)
  tev_reuse_qt_pch(${target} tev_qt_test_pch ${PROJECT_SOURCE_DIR}/tests/support/qt_test_pch created)
  if(created)
    target_include_directories(tev_qt_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(tev_qt_test_pch PRIVATE GTest::gtest)
    _tev_test_compile_options(tev_qt_test_pch)
  endif()
endfunction()

function(tev_add_gtest name)
  if(NOT TEV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;LINE;REAL_CYCLE;SAMPLE_DATA;SCREENSHOTS;EACH_CASE" "TIMEOUT;LAUNCHER;REAL_CYCLE_CASES" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${T_LIBS})
  _tev_test_compile_options(${name})
  _tev_use_test_pch(${name})
  if(T_SAMPLE_DATA)
    target_compile_definitions(${name} PRIVATE TEV_SAMPLE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  endif()
  if(T_SCREENSHOTS)
    target_compile_definitions(${name} PRIVATE TEV_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
  endif()
  list(LENGTH T_SOURCES source_count)
  if(TEV_UNITY_TESTS AND source_count GREATER 1)
    # The test files of one program compiled as one: the program's headers
    # (fixtures, windows, the simulator) are then parsed and instantiated
    # once, not per file, which took two thirds of the tests' build time.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  set(env "")
  if(T_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # One aggregate target per label builds just that area's tests
  # (cmake --build . --target tev_tests_link).
  foreach(label ${T_LABELS})
    if(NOT TARGET tev_tests_${label})
      add_custom_target(tev_tests_${label})
    endif()
    add_dependencies(tev_tests_${label} ${name})
  endforeach()
  set(props TIMEOUT ${T_TIMEOUT})
  if(env)
    list(APPEND props ENVIRONMENT "${env}")
  endif()
  if(T_REAL_CYCLE)
    list(APPEND props PROCESSORS 3)
  endif()
  if(T_LAUNCHER)
    # The discovery runs the cases through the target's emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_LAUNCHER}")
    list(APPEND props SKIP_RETURN_CODE 77)
  endif()
  if(NOT T_EACH_CASE AND NOT T_LINE AND NOT T_REAL_CYCLE AND NOT T_REAL_CYCLE_CASES AND NOT T_LAUNCHER
     AND NOT "e2e" IN_LIST T_LABELS)
    # The whole program as one test; its time-out covers all its cases.
    if(T_TIMEOUT LESS 300)
      set(T_TIMEOUT 300)
    endif()
    add_test(NAME ${name} COMMAND ${TEV_TEST_PYTHON} ${_TEV_GTEST_RUNNER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
    if(env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
    return()
  endif()
  list(LENGTH T_LABELS label_count)
  if(label_count EQUAL 1)
    list(APPEND props LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  # What the discovery's properties cannot carry (a list of labels, a
  # property of some cases) is set on the discovered cases by a script that
  # CTest reads after them.
  set(case_script "")
  if(label_count GREATER 1)
    string(APPEND case_script "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n")
  endif()
  if(T_REAL_CYCLE_CASES)
    string(APPEND case_script
      "  foreach(case IN LISTS ${name}_TESTS)\n"
      "    if(case MATCHES \"${T_REAL_CYCLE_CASES}\")\n"
      "      set_tests_properties(\"\${case}\" PROPERTIES PROCESSORS 2)\n"
      "    endif()\n"
      "  endforeach()\n")
  endif()
  if(case_script)
    set(script_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake")
    file(WRITE "${script_file}" "if(${name}_TESTS)\n${case_script}endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script_file}")
  endif()
endfunction()

# Adds every subfolder of the current folder that holds a build file.
macro(tev_add_subfolders)
  file(GLOB _tev_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _tev_children)
  foreach(_child ${_tev_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
