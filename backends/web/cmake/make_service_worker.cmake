# Writes the service worker from its template: the list of the site's files to keep offline, and a
# cache name made from their digest, so that every change to the site replaces the cache.
#   -DSITE=<site folder> -DFILES=<the site's files, relative to it, separated by |>
#   -DTEMPLATE=<sw.js template> -DOUT=<sw.js to write>
# The files are named by the build rather than found in the folder, so a file an older build left
# there is never cached.
string(REPLACE "|" ";" files "${FILES}")
list(SORT files)
set(digest_input "")
set(entries "'./'")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND digest_input "${name} ${hash}\n")
  string(APPEND entries ",\n  './${name}'")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 16 version)
file(READ "${TEMPLATE}" text)
string(REPLACE "@SEPTET_CACHE_VERSION@" "${version}" text "${text}")
string(REPLACE "@SEPTET_CACHE_FILES@" "${entries}" text "${text}")
file(WRITE "${OUT}" "${text}")
