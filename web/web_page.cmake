# unpark_web_page(target): makes a program of the web build into a page. The program links to
# <target>.js (+ .wasm, + .data with the assets preloaded at /assets); web/shell.html becomes
# <target>.html beside it, with host.js (the sample host that ?host=1 installs).
# Include this file and call the function for each program; it does nothing natively.

set(UNPARK_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

function(unpark_web_page target)
  if(NOT UNPARK_WEB)
    return()
  endif()
  target_link_options(${target} PRIVATE -sENVIRONMENT=web "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
  # The link embeds the page-side platform script and packs the assets: a change to either
  # must link again.
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${UNPARK_WEB_PRE_JS} ${asset_files})
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(UNPARK_PROGRAM ${target})
  configure_file(${UNPARK_WEB_DIR}/shell.html ${out}/${target}.html @ONLY)
  configure_file(${UNPARK_WEB_DIR}/host.js ${out}/host.js COPYONLY)
endfunction()
