# Third-party dependencies. Natively they come from Debian's packages; for the web build the
# header-only ones are staged as symlinks in the build tree, because find_package under Emscripten
# either fails or drags /usr/include (glibc headers break libc++) into the include path.

set(UNPARK_STAGE ${CMAKE_BINARY_DIR}/staged-include)
file(MAKE_DIRECTORY ${UNPARK_STAGE})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS ${UNPARK_STAGE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${UNPARK_STAGE}/${dir} SYMBOLIC)
  endif()
endforeach()
if(EXISTS /usr/include/tiny_gltf.h AND NOT EXISTS ${UNPARK_STAGE}/tiny_gltf.h)
  file(CREATE_LINK /usr/include/tiny_gltf.h ${UNPARK_STAGE}/tiny_gltf.h SYMBOLIC)
endif()

# One interface target per header-only library, named as the packages name them.
foreach(lib nlohmann_json glm stb tinygltf)
  add_library(unpark_dep_${lib} INTERFACE)
  target_include_directories(unpark_dep_${lib} SYSTEM INTERFACE ${UNPARK_STAGE})
endforeach()
add_library(nlohmann_json::nlohmann_json ALIAS unpark_dep_nlohmann_json)
add_library(glm::glm ALIAS unpark_dep_glm)
add_library(stb::stb ALIAS unpark_dep_stb)
add_library(tinygltf::tinygltf ALIAS unpark_dep_tinygltf)
target_compile_definitions(unpark_dep_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

if(UNPARK_WEB)
  # Debian's emcc needs these in its environment for every compile and link step. The release
  # page's link minifies its script with the Closure Compiler (web/web_page.cmake): the one of
  # web/'s npm packages, of this Emscripten's time (Debian's closure-compiler is years older).
  set(UNPARK_CLOSURE_COMPILER ${PROJECT_SOURCE_DIR}/web/node_modules/.bin/google-closure-compiler)
  set(UNPARK_EMENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
                   EM_CLOSURE_COMPILER=${UNPARK_CLOSURE_COMPILER})
  set(CMAKE_C_COMPILER_LAUNCHER ${UNPARK_EMENV})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${UNPARK_EMENV})
  set(CMAKE_C_LINKER_LAUNCHER ${UNPARK_EMENV})
  set(CMAKE_CXX_LINKER_LAUNCHER ${UNPARK_EMENV})
  if(UNPARK_TESTS)
    # GoogleTest from Debian's source package, compiled to wasm with the project.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  endif()
else()
  if(UNPARK_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(UNPARK_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()
