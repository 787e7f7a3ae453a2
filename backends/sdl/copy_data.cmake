# Copies the fonts and the source tree's data/ folder into the build's data folder. Runs at build
# time, so assets added to data/ need no new cmake run. Unchanged files are not copied again.
file(MAKE_DIRECTORY "${DEST}/fonts")
string(REPLACE "|" ";" fonts "${FONTS}")
foreach(font IN LISTS fonts)
  get_filename_component(name "${font}" NAME)
  # COPY_FILE reads through symbolic links, which is how some distributions ship fonts.
  file(COPY_FILE "${font}" "${DEST}/fonts/${name}" ONLY_IF_DIFFERENT)
endforeach()
if(IS_DIRECTORY "${SOURCE_DATA}")
  file(COPY "${SOURCE_DATA}/" DESTINATION "${DEST}")
endif()
