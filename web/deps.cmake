# Finds the WebAssembly builds of SDL2, SDL2_image and SDL2_mixer that
# web/build-deps installs, and gives them the same target names as the desktop packages
# (SDL2::SDL2, SDL2_image::SDL2_image, SDL2_mixer::SDL2_mixer).
# Include it before any find_package(SDL2...) in an Emscripten build.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "web/deps.cmake is for Emscripten builds (configure with emcmake)")
endif()

set(HO_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix"
    CACHE PATH "Prefix holding the WebAssembly builds of SDL2 and its helper libraries")
if(NOT EXISTS "${HO_WEB_DEPS}/lib/cmake/SDL2/SDL2Config.cmake")
  message(FATAL_ERROR "No WebAssembly SDL2 in ${HO_WEB_DEPS}: run web/build-deps first")
endif()

# Emscripten's toolchain file confines package searches to its sysroot; add the prefix as a
# second root so that its config files are found and nothing from the host leaks in.
list(APPEND CMAKE_FIND_ROOT_PATH "${HO_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${HO_WEB_DEPS}")

# Optimised links run Emscripten's JavaScript optimiser on Node, which needs the `acorn`
# module from the system's folder of packaged Node modules.
find_path(HO_WEB_NODE_PATH acorn/package.json
  HINTS ENV NODE_PATH
  PATHS /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(HO_WEB_NODE_PATH)
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${HO_WEB_NODE_PATH}")
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${HO_WEB_NODE_PATH}")
else()
  message(WARNING "Node module acorn not found; optimised Emscripten links will fail")
endif()

find_package(SDL2 2.0.18 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

foreach(lib SDL2_image SDL2_mixer)
  if(TARGET ${lib}::${lib}-static AND NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
