# Writes a C++ file that carries every file of the data folder as bytes, with the table the program
# hands to SetEmbeddedData (platform/data_files.h). The module then needs no file system: no runtime
# code to mount one, and no copying of the files into it at start.
#   -DDATA=<data folder> -DOUT=<generated .cpp>
# The file is rewritten only when its text changes, so an unchanged data folder recompiles nothing.
file(GLOB_RECURSE files RELATIVE "${DATA}" "${DATA}/*")
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS files)
  if(name MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${DATA}/${name}: a data file's name may not hold a quote or a backslash")
  endif()
  file(SIZE "${DATA}/${name}" size)
  file(READ "${DATA}/${name}" hex HEX)
  # Two hex digits a byte; lines of 32 bytes keep the file readable for tools.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")
  # A trailing zero keeps an empty file's array legal; the size leaves it out.
  string(APPEND arrays "// ${name}\nconst unsigned char kFile${index}[] = {\n    ${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
if(index EQUAL 0)
  message(FATAL_ERROR "${DATA} holds no data files")
endif()

set(text "// Written by backends/web/cmake/embed_data.cmake from the data folder; do not edit.
#include \"backends/web/embedded_data.h\"

namespace septet {

namespace {
${arrays}}  // namespace

const EmbeddedDataFile kEmbeddedDataFiles[] = {
${entries}};
const size_t kEmbeddedDataFileCount = ${index};

}  // namespace septet
")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
