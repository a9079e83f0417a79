# The library's headers form layers in the order korvex.h includes them: each part includes only
# parts before it, so no two parts include each other, directly or around a circle; and a class's
# members are defined in the part that declares the class, so that no part declares what a later
# one has to complete.
# Usage: cmake -DKORVEX_DIR=<korvex/> -P header_layers.cmake
cmake_minimum_required(VERSION 3.16)

function(quoted_includes path result)
  file(STRINGS "${path}" lines REGEX "^#include \"[^\"]+\"")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    get_filename_component(name "${name}" NAME)
    list(APPEND names ${name})
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

quoted_includes(${KORVEX_DIR}/korvex.h order)
file(GLOB parts RELATIVE ${KORVEX_DIR}/internal ${KORVEX_DIR}/internal/*.h)
foreach(part ${parts})
  if(NOT part IN_LIST order)
    message(FATAL_ERROR "korvex.h does not include internal/${part}")
  endif()
endforeach()

set(before "")
foreach(part ${order})
  quoted_includes(${KORVEX_DIR}/internal/${part} used)
  foreach(name ${used})
    if(NOT name IN_LIST before)
      message(FATAL_ERROR "internal/${part} includes ${name}, which korvex.h includes after it")
    endif()
  endforeach()
  list(APPEND before ${part})

  file(STRINGS ${KORVEX_DIR}/internal/${part} declared REGEX "^(class|struct) [A-Za-z_]+ ")
  list(TRANSFORM declared REPLACE "^(class|struct) ([A-Za-z_]+) .*" "\\2")
  file(STRINGS ${KORVEX_DIR}/internal/${part} defined REGEX "^inline [^=(]*[A-Za-z_]+::[A-Za-z_~]+\\(")
  foreach(line ${defined})
    string(REGEX MATCH "([A-Za-z_]+)::[A-Za-z_~]+\\(" member "${line}")
    if(NOT CMAKE_MATCH_1 IN_LIST declared)
      message(FATAL_ERROR "internal/${part} defines ${member}...), a member of a class it does "
                          "not declare")
    endif()
  endforeach()
endforeach()
message(STATUS "layers: ${order}")
