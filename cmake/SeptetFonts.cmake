# The fonts the programs draw with, from Debian's packages: SEPTET_FONT_SANS, SEPTET_FONT_SANS_BOLD
# (DejaVu Sans) and SEPTET_FONT_ICONS (Font Awesome 4.7). Stops the configuration, naming the package,
# when one is missing. They are host files, so a cross toolchain's root path does not apply.
set(septet_font_dirs /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF)
find_file(SEPTET_FONT_SANS DejaVuSans.ttf PATHS ${septet_font_dirs} NO_CMAKE_FIND_ROOT_PATH)
find_file(SEPTET_FONT_SANS_BOLD DejaVuSans-Bold.ttf PATHS ${septet_font_dirs} NO_CMAKE_FIND_ROOT_PATH)
find_file(SEPTET_FONT_ICONS fontawesome-webfont.ttf
          PATHS /usr/share/fonts/truetype/font-awesome /usr/share/fonts-font-awesome/fonts /usr/share/fonts/TTF
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT SEPTET_FONT_SANS OR NOT SEPTET_FONT_SANS_BOLD)
  message(FATAL_ERROR "DejaVu Sans not found: install the Debian package fonts-dejavu-core")
endif()
if(NOT SEPTET_FONT_ICONS)
  message(FATAL_ERROR "Font Awesome not found: install the Debian package fonts-font-awesome")
endif()
