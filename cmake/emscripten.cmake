# The WebAssembly build (emcmake cmake -S . -B build-web): the headless runner
# for node and the web page. Included from the top CMakeLists.txt.

# emcc runs parts of itself under node, which finds their modules through
# NODE_PATH; Debian keeps them in /usr/share/nodejs.
set(KELVARA_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds the modules emcc uses")
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KELVARA_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${KELVARA_NODE_PATH})

# The program ends by exceptions (the end of a run, the end of a script), so
# they are caught, as JavaScript exceptions: native WebAssembly exceptions
# together with ASYNCIFY break this release's optimiser.
add_compile_options(-fexceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/emscripten_compat.h")
add_link_options(-fexceptions)

find_program(KELVARA_NODE node REQUIRED)
