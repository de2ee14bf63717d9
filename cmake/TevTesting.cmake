# Test helpers shared by every area.
#
# tev_add_gtest(<name> LABELS <label>... SOURCES <file>... [LIBS <lib>...] [QT])
#   Builds one GoogleTest executable and registers each of its cases with CTest
#   under the given labels (ctest -L <label> runs one area). QT runs the cases on
#   Qt's offscreen platform.
if(TEV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(tev_add_gtest name)
  if(NOT TEV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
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
