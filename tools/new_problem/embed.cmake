# Writes a C++ source holding every file of the template folder as bytes, so that
# package_build --new needs no source tree at run time.
# Usage: cmake -DTEMPLATE=<folder> -DOUTPUT=<source.cpp> -P embed.cmake

cmake_minimum_required(VERSION 3.16)

if(NOT TEMPLATE OR NOT OUTPUT)
  message(FATAL_ERROR "embed.cmake needs -DTEMPLATE=<folder> -DOUTPUT=<source.cpp>")
endif()

file(GLOB_RECURSE files RELATIVE "${TEMPLATE}" "${TEMPLATE}/*")
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  if(file MATCHES "[\"\\\\]")
    message(FATAL_ERROR "template file ${file}: a quote or backslash in its name")
  endif()
  file(READ "${TEMPLATE}/${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # 0x.. for each byte, a line end after every 16.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
  # An array needs one element: an empty file holds a 0 that its size leaves out.
  if(size EQUAL 0)
    set(bytes "0")
  endif()
  string(APPEND arrays "// ${file}\nconst unsigned char file${index}[] = {\n${bytes}};\n")
  string(APPEND entries "    {\"${file}\", file${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}"
  "// Generated from tools/new_problem/template/ by tools/new_problem/embed.cmake.\n"
  "#include \"tools/new_problem/template_files.h\"\n\n"
  "namespace package_build {\nnamespace {\n\n${arrays}\n}  // namespace\n\n"
  "const std::vector<TemplateFile>& templateFiles() {\n"
  "    static const std::vector<TemplateFile> files = {\n${entries}    };\n"
  "    return files;\n}\n\n}  // namespace package_build\n")
