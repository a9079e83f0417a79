# The folders of tools/ as layers, lowest first. A folder's files include headers of their own
# folder and of the layers before it only, and its library links only those layers: so no two
# folders include each other, directly or around a circle. Folders in one entry are peers: neither
# includes the other. A folder named here that does not exist yet is skipped. The programs at the
# top (package_build.cpp, group_valuer/) may include any layer.
set(TOOLS_LAYERS
    "core"
    "languages"
    "problem"
    "checks exports new_problem"
    "report"
    "setup"
    "stages")
set(TOOLS_PROGRAMS "group_valuer")

# tools_layer_of(<folder> <result>): the folder's place in TOOLS_LAYERS, from 0; -1 when it has none.
function(tools_layer_of folder result)
  set(rank 0)
  foreach(entry IN LISTS TOOLS_LAYERS)
    string(REPLACE " " ";" peers "${entry}")
    if(folder IN_LIST peers)
      set(${result} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${result} -1 PARENT_SCOPE)
endfunction()
