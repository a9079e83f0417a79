# Writes korvex.h as one file: every quoted #include at the start of a line is replaced
# by the file it names (relative to the including file), each file once, recursively.
# Each included file must guard itself with a #pragma once line, which is dropped.
# Usage: cmake -DINPUT=<korvex.h> -DOUTPUT=<single/korvex.h> -P amalgamate.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "amalgamate.cmake needs -DINPUT=<header> -DOUTPUT=<file>")
endif()

set_property(GLOBAL PROPERTY korvex_expanded "")

# Sets <result> to the contents of <path> with its quoted includes expanded.
function(expand_header path result)
  get_filename_component(dir "${path}" DIRECTORY)
  file(READ "${path}" content)
  # A leading line end lets one pattern find an include on the first line as well.
  set(content "\n${content}")
  set(done "")
  while(1)
    string(REGEX MATCH "\n#include \"([^\"]+)\"[^\n]*" found "${content}")
    if(found STREQUAL "")
      break()
    endif()
    get_filename_component(included "${dir}/${CMAKE_MATCH_1}" ABSOLUTE)
    if(NOT EXISTS "${included}")
      message(FATAL_ERROR "${path}: included file ${CMAKE_MATCH_1} not found")
    endif()
    get_property(expanded GLOBAL PROPERTY korvex_expanded)
    set(replacement "\n")
    if(NOT included IN_LIST expanded)
      set_property(GLOBAL APPEND PROPERTY korvex_expanded "${included}")
      expand_header("${included}" part)
      # Every part guards itself with #pragma once, which one file needs no more.
      string(FIND "${part}" "\n#pragma once\n" guard)
      if(guard EQUAL -1)
        message(FATAL_ERROR "${included}: no #pragma once line")
      endif()
      string(REPLACE "\n#pragma once\n" "\n" part "${part}")
      file(RELATIVE_PATH shown "${dir}" "${included}")
      set(replacement "\n// ---- ${shown} ----${part}\n")
    endif()
    string(FIND "${content}" "${found}" at)
    string(LENGTH "${found}" found_length)
    math(EXPR after "${at} + ${found_length}")
    string(SUBSTRING "${content}" 0 ${at} head)
    string(SUBSTRING "${content}" ${after} -1 tail)
    set(content "${head}${replacement}${tail}")
  endwhile()
  set(${result} "${content}" PARENT_SCOPE)
endfunction()

get_filename_component(input "${INPUT}" ABSOLUTE)
set_property(GLOBAL APPEND PROPERTY korvex_expanded "${input}")
expand_header("${input}" single)
string(SUBSTRING "${single}" 1 -1 single)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from korvex/korvex.h and korvex/internal/ by korvex/amalgamate.cmake.\n"
  "// Edit those sources, not this file.\n"
  "${single}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
