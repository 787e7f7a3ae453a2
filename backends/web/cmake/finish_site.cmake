# Writes the site from the staged build output:
# - every asset under a name with a digest of its content (septet.0123456789abcdef.wasm), so that a
#   server may let browsers keep it for good, and a new build is new names;
# - the page, the manifest and the first script pointing at those names (their own names stay, and
#   are revalidated), the first script with the bold font's unicode ranges written in;
# - the service worker, with the list of the site's files and a cache name made from their digests;
# - a gzip and (when brotli is there) a brotli copy of every file that compresses, for servers that
#   send precompressed files.
# Files with a digest left by an older build are removed.
#   -DSTAGE=<staged files> -DSITE=<site folder> -DASSETS=<asset paths relative to STAGE, |-separated>
#   -DPAGES=<files that name assets, relative to STAGE, |-separated> -DBOOT=<first script, relative>
#   -DSW_TEMPLATE=<sw.js template> -DGZIP=<gzip> -DBROTLI=<brotli or empty>
#   -DBOLD_FIRST_UNICODES / -DBOLD_LATER_UNICODES=<the bold font files' ranges, for the first script>
cmake_policy(SET CMP0057 NEW)
string(REPLACE "|" ";" assets "${ASSETS}")
string(REPLACE "|" ";" pages "${PAGES}")
file(MAKE_DIRECTORY "${SITE}")

# name -> name with digest
function(digest_name relative out_var)
  file(SHA256 "${STAGE}/${relative}" hash)
  string(SUBSTRING "${hash}" 0 16 short)
  get_filename_component(dir "${relative}" DIRECTORY)
  get_filename_component(file "${relative}" NAME)
  string(FIND "${file}" "." dot)
  string(SUBSTRING "${file}" 0 ${dot} stem)
  string(SUBSTRING "${file}" ${dot} -1 ext)
  if(dir)
    set(${out_var} "${dir}/${stem}.${short}${ext}" PARENT_SCOPE)
  else()
    set(${out_var} "${stem}.${short}${ext}" PARENT_SCOPE)
  endif()
endfunction()

set(written)
set(map_json "")
set(renames)
foreach(asset IN LISTS assets)
  digest_name("${asset}" hashed)
  get_filename_component(dir "${SITE}/${hashed}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${STAGE}/${asset}" "${SITE}/${hashed}" ONLY_IF_DIFFERENT)
  list(APPEND written "${hashed}")
  list(APPEND renames "${asset}=${hashed}")
  if(map_json)
    string(APPEND map_json ",")
  endif()
  string(APPEND map_json "\"${asset}\":\"${hashed}\"")
endforeach()

# The first script carries the map, then gets a digest name of its own.
file(READ "${STAGE}/${BOOT}" boot)
string(FIND "${boot}" "/*@SEPTET_FILES@*/{}" at)
if(at LESS 0)
  message(FATAL_ERROR "${BOOT} has no /*@SEPTET_FILES@*/{} for the file names")
endif()
string(REPLACE "/*@SEPTET_FILES@*/{}" "{${map_json}}" boot "${boot}")
# The bold face's two ranges, as the font files were cut.
foreach(range IN ITEMS BOLD_FIRST_UNICODES BOLD_LATER_UNICODES)
  set(mark "/*@SEPTET_${range}@*/''")
  string(FIND "${boot}" "${mark}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${BOOT} has no ${mark} for the bold font's ranges")
  endif()
  if(NOT ${range} MATCHES "^U\\+[0-9A-F]")
    message(FATAL_ERROR "finish_site: ${range} is not a list of ranges: '${${range}}'")
  endif()
  string(REPLACE "${mark}" "'${${range}}'" boot "${boot}")
endforeach()
string(FIND "${boot}" "/*@SEPTET_" left)
if(NOT left LESS 0)
  message(FATAL_ERROR "${BOOT} has a mark the site step does not fill, at character ${left}")
endif()
file(WRITE "${STAGE}/boot.final.js" "${boot}")
file(SHA256 "${STAGE}/boot.final.js" hash)
string(SUBSTRING "${hash}" 0 16 short)
get_filename_component(boot_stem "${BOOT}" NAME_WE)
set(boot_hashed "${boot_stem}.${short}.js")
file(COPY_FILE "${STAGE}/boot.final.js" "${SITE}/${boot_hashed}" ONLY_IF_DIFFERENT)
list(APPEND written "${boot_hashed}")
list(APPEND renames "${BOOT}=${boot_hashed}")

# The pages name assets in quotes ("septet.wasm", "fonts/X.woff2"): those names are replaced.
foreach(page IN LISTS pages)
  file(READ "${STAGE}/${page}" text)
  foreach(pair IN LISTS renames)
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} from)
    math(EXPR after "${eq} + 1")
    string(SUBSTRING "${pair}" ${after} -1 to)
    string(REPLACE "\"${from}\"" "\"${to}\"" text "${text}")
  endforeach()
  file(WRITE "${SITE}/${page}.tmp" "${text}")
  file(COPY_FILE "${SITE}/${page}.tmp" "${SITE}/${page}" ONLY_IF_DIFFERENT)
  file(REMOVE "${SITE}/${page}.tmp")
  list(APPEND written "${page}")
endforeach()

# The service worker: every file but itself, and the page under its folder's address too.
list(SORT written)
set(digest_input "")
set(entries "'./'")
foreach(name IN LISTS written)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND digest_input "${name} ${hash}\n")
  string(APPEND entries ",\n  './${name}'")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 16 version)
file(READ "${SW_TEMPLATE}" text)
string(REPLACE "@SEPTET_CACHE_VERSION@" "${version}" text "${text}")
string(REPLACE "@SEPTET_CACHE_FILES@" "${entries}" text "${text}")
file(WRITE "${SITE}/sw.js" "${text}")
list(APPEND written "sw.js")

# Files with a digest that this build did not write are an older build's.
string(REPEAT "[0-9a-f]" 16 hex16)
file(GLOB_RECURSE present RELATIVE "${SITE}" "${SITE}/*")
foreach(name IN LISTS present)
  string(REGEX REPLACE "\\.(gz|br)$" "" base "${name}")
  # (CMake's expressions have no {16}.)
  if(base MATCHES "\\.${hex16}\\.[A-Za-z0-9]+$" AND NOT base IN_LIST written)
    file(REMOVE "${SITE}/${name}")
  endif()
endforeach()

# An older build wrote the assets under their plain names.
foreach(asset IN LISTS assets ITEMS "${BOOT}")
  file(REMOVE "${SITE}/${asset}" "${SITE}/${asset}.gz" "${SITE}/${asset}.br")
endforeach()

# Precompressed copies of what compresses (fonts and pictures are compressed already). A copy is
# written anew only when its file is newer.
foreach(name IN LISTS written)
  if(NOT name MATCHES "\\.(html|js|css|wasm|svg|webmanifest|json)$")
    continue()
  endif()
  set(source "${SITE}/${name}")
  if(NOT EXISTS "${source}.gz" OR "${source}" IS_NEWER_THAN "${source}.gz")
    execute_process(COMMAND "${GZIP}" -9 -n -k -f "${source}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${source}")
    endif()
  endif()
  if(BROTLI AND (NOT EXISTS "${source}.br" OR "${source}" IS_NEWER_THAN "${source}.br"))
    execute_process(COMMAND "${BROTLI}" -q 11 -k -f "${source}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "brotli failed on ${source}")
    endif()
  endif()
endforeach()
