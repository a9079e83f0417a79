# Installs the library the documented way, configuring KORVEX_DIR (korvex/) as a project of its
# own and installing into a fresh prefix with no build between, then configures and builds the
# project at CONSUMER_DIR against that prefix alone and runs its validator on a small test.
# Usage: cmake -DKORVEX_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DCXX=... -P install_test.cmake
cmake_minimum_required(VERSION 3.16)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
# Neither a compiler nor a build step: the header is written by the install itself.
run(${CMAKE_COMMAND} -S ${KORVEX_DIR} -B ${WORK_DIR}/korvex -DCMAKE_CXX_COMPILER=/nonexistent)
run(${CMAKE_COMMAND} --install ${WORK_DIR}/korvex --prefix ${prefix})
foreach(installed include/korvex.h lib/cmake/korvex/korvexConfig.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "the install lacks ${installed}")
  endif()
endforeach()

# The consumer sees the install and nothing of the source tree.
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)

file(WRITE ${WORK_DIR}/valid.txt "2 1\r\n1 2 5\r\n")
file(WRITE ${WORK_DIR}/invalid.txt "2 1\r\n1 3 5\r\n")
execute_process(COMMAND ${WORK_DIR}/consumer/road_validator INPUT_FILE ${WORK_DIR}/valid.txt
                RESULT_VARIABLE valid)
execute_process(COMMAND ${WORK_DIR}/consumer/road_validator INPUT_FILE ${WORK_DIR}/invalid.txt
                RESULT_VARIABLE invalid OUTPUT_QUIET ERROR_QUIET)
if(NOT valid EQUAL 0 OR NOT invalid EQUAL 3)
  message(FATAL_ERROR "installed validator: exit ${valid} on a valid test, ${invalid} on an "
                      "invalid one (expected 0 and 3)")
endif()
message(STATUS "consumer built and ran against ${prefix}")
