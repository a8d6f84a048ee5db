# unpark_web_page(target [RELEASE] [KEEP name...] [EXCLUDE folder...]): makes a program of the web build into a
# page. The program links to <target>.js (+ .wasm, + .data with the assets preloaded at /assets); web/shell.html
# becomes <target>.html beside it, with host.js (the page-side host). EXCLUDE names folders or files of assets/
# ("Samples", "Level/levels.json") that the program never reads: they stay out of its .data.
#
# A sample's page has no host unless opened with ?host=1. RELEASE makes the program the game as
# players get it: the host is on unless ?host=0, and after every link web/release.mjs adds
# index.html, the icons, the manifest and the service worker, so the folder installs and works
# offline. KEEP names C functions of the program's libraries that the page calls (exported with
# __attribute__((used))) and that nothing in the program calls: the link must keep them.
# Include this file and call the function for each program; it does nothing natively.

set(UNPARK_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

function(unpark_web_page target)
  if(NOT UNPARK_WEB)
    return()
  endif()
  cmake_parse_arguments(PAGE "RELEASE" "" "KEEP;EXCLUDE" ${ARGN})
  foreach(name IN LISTS PAGE_KEEP)
    target_link_options(${target} PRIVATE "-Wl,--undefined=${name}")
  endforeach()
  target_link_options(${target} PRIVATE -sENVIRONMENT=web "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
  foreach(path IN LISTS PAGE_EXCLUDE)
    # The packager matches the patterns against the full path of each folder and file it walks.
    target_link_options(${target} PRIVATE "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/assets/${path}")
  endforeach()
  # The link embeds the page-side platform script and packs the assets: a change to either
  # must link again.
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${UNPARK_WEB_PRE_JS} ${asset_files})
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(UNPARK_PROGRAM ${target})
  if(PAGE_RELEASE)
    set(UNPARK_HOST_DEFAULT 1)
    set(UNPARK_RELEASE 1)
    set(UNPARK_PAGE_LINKS
        "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<link rel=\"icon\" href=\"icon-192.png\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">")
  else()
    set(UNPARK_HOST_DEFAULT 0)
    set(UNPARK_RELEASE 0)
    set(UNPARK_PAGE_LINKS "<link rel=\"icon\" href=\"data:,\">")
  endif()
  configure_file(${UNPARK_WEB_DIR}/shell.html ${out}/${target}.html @ONLY)
  configure_file(${UNPARK_WEB_DIR}/host.js ${out}/host.js COPYONLY)
  if(PAGE_RELEASE)
    find_program(UNPARK_NODE NAMES node nodejs REQUIRED)
    # After the link, and on every build: the release step hashes the files as they are now,
    # whichever of them changed (program, page, host, worker template).
    add_custom_target(
      ${target}_release ALL
      COMMAND ${UNPARK_NODE} ${UNPARK_WEB_DIR}/release.mjs ${out} ${target}
      DEPENDS ${target}
      COMMENT "Making ${target} an offline page"
      VERBATIM)
  endif()
endfunction()
