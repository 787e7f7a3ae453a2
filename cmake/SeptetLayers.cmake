# The layers of Septet's own code, lowest first, written once for the build and for the include check.
# Each entry is "<library>:<folders>". A folder may include the headers of its own layer and of the
# layers below it, never of a layer above; each library is built with an include folder that holds
# only those folders, so an upward include does not compile, and tools/check_layers.cmake names it.
# Backends, tests and benchmarks stand above every layer.
set(SEPTET_LAYERS
  "septet_platform:platform"
  "septet_state:framework/state"
  "septet_economy:economy"
  "septet_presentation:presentation"
  "septet_framework:framework/board,framework/bricks,framework/hub,framework/boosters,framework/lastchance,framework/kit"
  "septet_games:games"
  "septet_content:app/content")
