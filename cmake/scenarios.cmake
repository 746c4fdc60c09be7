# The screen scenarios, for the native and the WebAssembly runs alike.
#
# kelvara_scenarios(NAMES SCRIPTS): NAMES gets the name of each scenario
# (AREA/NAME, its screens recorded in tests/scenarios/AREA/NAME.expected) and
# SCRIPTS its script, in the same order. A scenario is stored as
# tests/scenarios/AREA/NAME.script, or, where the script would be the same few
# lines many times over, written by tests/scenarios/AREA/NAME.cmake into the
# build tree, here at configure time.
function(kelvara_scenarios names_var scripts_var)
  set(dir ${PROJECT_SOURCE_DIR}/tests/scenarios)
  file(GLOB_RECURSE stored CONFIGURE_DEPENDS ${dir}/*.script)
  file(GLOB_RECURSE generators CONFIGURE_DEPENDS ${dir}/*.cmake)
  set(names)
  set(scripts)
  foreach(script IN LISTS stored)
    file(RELATIVE_PATH rel ${dir} ${script})
    string(REGEX REPLACE "\\.script$" "" rel ${rel})
    list(APPEND names ${rel})
    list(APPEND scripts ${script})
  endforeach()
  foreach(generator IN LISTS generators)
    file(RELATIVE_PATH rel ${dir} ${generator})
    string(REGEX REPLACE "\\.cmake$" "" rel ${rel})
    set(script ${PROJECT_BINARY_DIR}/tests/scenarios/${rel}.script)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSCRIPT=${script} -P ${generator}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${generator} did not write its scenario script")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator})
    list(APPEND names ${rel})
    list(APPEND scripts ${script})
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${scripts_var} ${scripts} PARENT_SCOPE)
endfunction()
