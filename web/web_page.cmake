# unpark_web_page(target [RELEASE] [KEEP name...] [EXCLUDE folder...]): makes a program of the web build into a
# page. The program links to <target>.js (+ .wasm, + .data with the assets preloaded at /assets, packed by
# web/file_list.mjs); web/shell.html becomes <target>.html beside it, with host.js (the page-side host). EXCLUDE
# names folders or files of assets/ ("Samples", "Level/levels.json") that the program never reads: they stay out
# of its .data.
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
  get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT out)
    set(out ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  find_program(UNPARK_NODE NAMES node nodejs REQUIRED)
  # The assets are packed as --preload-file would pack them, by web/file_list.mjs, which writes
  # the loader with a compact file list (3.3 KB less gzip for the game); the link takes the loader
  # as its first --pre-js. The assets are first staged in <target>_assets as the package holds
  # them (pictures as WebP, JSON minified: web/stage_assets.mjs), less the EXCLUDE paths.
  set(excluded)
  foreach(path IN LISTS PAGE_EXCLUDE)
    list(APPEND excluded ${PROJECT_SOURCE_DIR}/assets/${path})
  endforeach()
  if(excluded)
    list(PREPEND excluded --exclude)
  endif()
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.js)
  # The game comes in two stages: what its start reads (web/first_stage.txt, written by
  # tools/make_first_stage.py) in <target>.data, the rest in <target>-2.data, loaded once main()
  # runs (web/second_stage.js).
  set(stages)
  set(stage_outputs)
  if(PAGE_RELEASE)
    set(stages --first-stage ${UNPARK_WEB_DIR}/first_stage.txt)
    set(stage_outputs ${out}/${target}-2.data)
  endif()
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  add_custom_command(
    OUTPUT ${out}/${target}.data ${stage_outputs} ${loader}
    COMMAND ${CMAKE_COMMAND} -E env EMSDK_PYTHON=/usr/bin/python3 EMSCRIPTEN_ROOT=${EMSCRIPTEN_ROOT_PATH}
            ${UNPARK_NODE} ${UNPARK_WEB_DIR}/file_list.mjs ${out} ${target} ${loader}
            --stage ${CMAKE_CURRENT_BINARY_DIR}/${target}_assets ${stages} -- --preload ${PROJECT_SOURCE_DIR}/assets@/assets ${excluded}
    DEPENDS ${asset_files} ${UNPARK_WEB_DIR}/file_list.mjs ${UNPARK_WEB_DIR}/stage_assets.mjs
            ${UNPARK_WEB_DIR}/picture_loader.js ${UNPARK_WEB_DIR}/second_stage.js ${UNPARK_WEB_DIR}/first_stage.txt
    COMMENT "Packing the assets of ${target}"
    VERBATIM)
  add_custom_target(${target}_assets DEPENDS ${out}/${target}.data ${loader})
  add_dependencies(${target} ${target}_assets)
  # The functions of the runtime that the loader calls are exported by engine_media's link options.
  target_link_options(${target} PRIVATE -sENVIRONMENT=web "SHELL:--pre-js ${loader}")
  # The link embeds the page-side platform script and the loader: a change to either must link
  # again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${UNPARK_WEB_PRE_JS} ${loader})
  set(UNPARK_PROGRAM ${target})
  if(PAGE_RELEASE)
    # In Release the program's script goes through the Closure Compiler (ADVANCED mode: the
    # game's 224 KB to 119 KB, 50 KB to 34 KB gzip). It renames every property that is not
    # quoted: the JavaScript linked in (web_platform.js, the EM_JS bodies) quotes what the page,
    # host.js and the tests reach.
    if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT EXISTS ${UNPARK_CLOSURE_COMPILER})
      message(FATAL_ERROR "${UNPARK_CLOSURE_COMPILER} is missing: run tools/install-deps (or npm ci in web/)")
    endif()
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:--closure=1>)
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
