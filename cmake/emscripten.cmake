# The WebAssembly build (emcmake cmake -S . -B build-web): the headless runner
# for node and the web page. Included from the top CMakeLists.txt.

# The device's waits are EM_ASYNC_JS functions, which came with emscripten
# 2.0.27: an older one stops here, in one line.
set(KELVARA_EMSCRIPTEN_MINIMUM 2.0.27)
if(EMSCRIPTEN_VERSION VERSION_LESS KELVARA_EMSCRIPTEN_MINIMUM)
  message(FATAL_ERROR "emscripten ${EMSCRIPTEN_VERSION} is too old: Kelvara's web build needs ${KELVARA_EMSCRIPTEN_MINIMUM} or newer")
endif()

find_program(KELVARA_NODE node REQUIRED)

# emcc links with a JavaScript optimiser run by node, which needs the acorn
# module. Where node does not find it by itself (a node not Debian's, beside
# Debian's packaged modules), the folder holding it is given as NODE_PATH:
# npm's global folder, or one where Debian keeps node modules.
function(kelvara_find_node_path)
  if(DEFINED CACHE{KELVARA_NODE_PATH})
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=NODE_PATH
                          ${KELVARA_NODE} -e "require.resolve('acorn')"
                  WORKING_DIRECTORY ${EMSCRIPTEN_ROOT_PATH}/tools
                  RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
  set(found "")
  if(missing)
    execute_process(COMMAND npm root -g OUTPUT_VARIABLE npm_root
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(dir ${npm_root} /usr/share/nodejs /usr/lib/nodejs /usr/local/lib/node_modules)
      if(EXISTS ${dir}/acorn/package.json)
        set(found ${dir})
        break()
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "node finds no acorn, which emcc needs (apt-get install node-acorn)")
    endif()
  endif()
  set(KELVARA_NODE_PATH "${found}" CACHE PATH
      "The NODE_PATH emcc runs node with (empty: node finds its modules by itself)")
endfunction()
kelvara_find_node_path()
if(KELVARA_NODE_PATH)
  message(STATUS "emcc's node modules: ${KELVARA_NODE_PATH}")
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KELVARA_NODE_PATH})
endif()

# The program ends by exceptions (the end of a run, the end of a script), so
# they are caught, as JavaScript exceptions: native WebAssembly exceptions
# together with ASYNCIFY break this release's optimiser.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
