# Test helpers shared by every area.
#
# tev_add_gtest(<name> LABELS <label>... SOURCES <file>... [LIBS <lib>...] [QT] [SERIAL]
#               [LINE] [LAUNCHER <program>])
#   Builds one GoogleTest executable and registers each of its cases with CTest
#   under the given labels (ctest -L <label> runs one area). QT runs the cases on
#   Qt's offscreen platform. SERIAL runs each case alone (RUN_SERIAL), for tests
#   that need the link's real cycle and its time-outs. LINE is for cases that
#   run a simulated line at a fast tick under a slow link cycle, whose
#   time-outs stand some load: each takes half of an 8-job run (PROCESSORS 4),
#   so that at most two run at once and nothing else beside them. LAUNCHER starts each case
#   (and the listing) through <program> followed by the test's command line;
#   its exit code 77 marks the case skipped (the desktop suite's display).
if(TEV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(tev_add_gtest name)
  if(NOT TEV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;SERIAL;LINE" "TIMEOUT;LAUNCHER" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main Threads::Threads ${T_LIBS})
  if(TEV_QUICK_TESTS)
    # Tests check behaviour, not speed: optimising and describing their large
    # test-case bodies costs more build time than it ever saves when they run.
    # Sanitizer builds keep debug information for their reports.
    target_compile_options(${name} PRIVATE -O1 $<$<NOT:$<BOOL:${TEV_SANITIZE}>>:-g0>)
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
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  elseif(T_LINE)
    list(APPEND props PROCESSORS 4)
  endif()
  if(T_LAUNCHER)
    # The discovery runs the cases through the target's emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_LAUNCHER}")
    list(APPEND props SKIP_RETURN_CODE 77)
  endif()
  list(LENGTH T_LABELS label_count)
  if(label_count EQUAL 1)
    list(APPEND props LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  if(label_count GREATER 1)
    # A list cannot pass through the discovery's properties: the labels are
    # set on the discovered cases by a script that CTest reads after them.
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_script}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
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
