# Builds the registration's fixture project and runs each of its tests with
# CTest: the program whose cases all pass must pass; the one with a skipped
# case and the one whose case ends the process with status 0 must fail, for
# that reason.
#
# cmake -DFIXTURE_SOURCE=<dir> -DFIXTURE_BINARY=<dir> -DTEV_CMAKE_DIR=<dir>
#       -DGENERATOR=<generator> -DCXX=<compiler> -P check_registration.cmake

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE_SOURCE} -B ${FIXTURE_BINARY} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} -DTEV_CMAKE_DIR=${TEV_CMAKE_DIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture project did not configure:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FIXTURE_BINARY}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture project did not build:\n${out}")
endif()

# Each fixture test, whether CTest must pass it, and what its output must say.
set(cases
  "all_pass|PASS|2 cases listed, 2 ran: 2 passed, 0 failed, 0 skipped"
  "skips|FAIL|skipped, so not passed: Fixture.Skips"
  "exits_early|FAIL|ended \\(status 0\\) before its report, in the case Fixture.EndsTheProcess")
set(wrong "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 verdict)
  list(GET fields 2 said)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${FIXTURE_BINARY} -R "^${name}$" -V
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  message("---- ${name}: CTest status ${status}\n${out}")
  if(NOT out MATCHES "out of 1\n")
    string(APPEND wrong "${name}: CTest did not run exactly one test\n")
  endif()
  if(verdict STREQUAL "PASS" AND NOT status EQUAL 0)
    string(APPEND wrong "${name}: CTest failed it, it must pass\n")
  elseif(verdict STREQUAL "FAIL" AND (status EQUAL 0 OR NOT out MATCHES "\\*\\*\\*Failed"))
    string(APPEND wrong "${name}: CTest did not report it failed\n")
  endif()
  if(NOT out MATCHES "${said}")
    string(APPEND wrong "${name}: its output does not say \"${said}\"\n")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "the registration of whole test programs is wrong:\n${wrong}")
endif()
message("the registration passes the good program and fails the skipped and the early-ended ones")
