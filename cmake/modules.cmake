# The module graph. Each engine module (src/platform/<module>) and each app
# subsystem (src/<subsystem>) is a static library built from the sources of its
# folder, declaring the modules it builds on:
#
#   arbook_module(arbook_tween platform/tween DEPS arbook_ui)
#   arbook_module(arbook_media platform/media DEPS arbook_scene PRIVATE_PACKAGES PkgConfig::SNDFILE)
#
# DEPS are other modules, declared earlier; an unknown one stops the
# configuration. PACKAGES are libraries the module's users link as well;
# PRIVATE_PACKAGES stay inside the module (heavy headers: JSON, GL, OpenCV).
# EXCLUDE names files of the folder that are not part of the module.
#
# Types register themselves with the reflection registry from static
# initialisers that nothing names, so modules are always linked whole-archive:
# a plain archive link would drop those objects. arbook_link() does that for
# executables; the dependencies between modules carry it along.
#
# scripts/check-layering compares every folder's includes with this graph
# (and each engine module's fwd.hpp with the module's headers);
# the build runs it (target arbook_layering) on the table written to
# module-graph.txt in the build folder.

set_property(GLOBAL PROPERTY ARBOOK_MODULES "")

function(arbook_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;PACKAGES;PRIVATE_PACKAGES;EXCLUDE" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "arbook_module(${name}): unexpected arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  get_property(known GLOBAL PROPERTY ARBOOK_MODULES)
  foreach(dep IN LISTS M_DEPS)
    if(NOT dep IN_LIST known)
      message(FATAL_ERROR "arbook_module(${name}): unknown dependency ${dep} (declare it before ${name})")
    endif()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  foreach(excluded IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${excluded}")
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "arbook_module(${name}): no sources in ${dir}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  if(M_PACKAGES)
    target_link_libraries(${name} PUBLIC ${M_PACKAGES})
  endif()
  if(M_PRIVATE_PACKAGES)
    target_link_libraries(${name} PRIVATE ${M_PRIVATE_PACKAGES})
  endif()
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  set_property(GLOBAL APPEND PROPERTY ARBOOK_MODULES ${name})
  set_property(GLOBAL PROPERTY ARBOOK_MODULE_FOLDER_${name} ${rel})
  string(JOIN " " line ${name} ${rel} ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY ARBOOK_MODULE_GRAPH "${line}")
endfunction()

# Links the given modules whole-archive into an executable.
function(arbook_link target)
  foreach(module IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${module}>")
  endforeach()
endfunction()

# Links every module into an executable (the runner, the app's tests, the
# benchmarks and the fuzz targets take the whole app). Latest first: with each
# module before the ones it builds on, no archive has to come twice on the
# link line, which whole-archive linking would turn into duplicate symbols.
function(arbook_link_all target)
  get_property(modules GLOBAL PROPERTY ARBOOK_MODULES)
  list(REVERSE modules)
  arbook_link(${target} ${modules})
endfunction()

# Each engine module's fwd.hpp compiles on its own: one translation unit per
# module that includes nothing else. (scripts/check-layering checks that it
# declares the types the way the module's headers define them.)
function(arbook_compile_forward_headers)
  get_property(modules GLOBAL PROPERTY ARBOOK_MODULES)
  set(units "")
  foreach(module IN LISTS modules)
    get_property(folder GLOBAL PROPERTY ARBOOK_MODULE_FOLDER_${module})
    if(folder MATCHES "^platform/")
      set(unit "${CMAKE_BINARY_DIR}/fwd_alone/${module}.cpp")
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${folder}/fwd.hpp\"\n" @ONLY)
      list(APPEND units "${unit}")
    endif()
  endforeach()
  add_library(arbook_fwd_alone OBJECT ${units})
  target_include_directories(arbook_fwd_alone PRIVATE "${CMAKE_SOURCE_DIR}/src")
endfunction()

# Writes the module table for scripts/check-layering, one line per module
# ("name folder dependency..."), and adds the build step that runs the check.
function(arbook_write_module_graph)
  arbook_compile_forward_headers()
  get_property(graph GLOBAL PROPERTY ARBOOK_MODULE_GRAPH)
  string(REPLACE ";" "\n" text "${graph}")
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/module-graph.txt" CONTENT "${text}\n")
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_FOUND)
    message(WARNING "no Python 3: the build does not check includes against the module graph")
    return()
  endif()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.hpp"
       "${CMAKE_SOURCE_DIR}/tests/*.cpp" "${CMAKE_SOURCE_DIR}/tests/*.hpp")
  add_custom_command(
    OUTPUT "${CMAKE_BINARY_DIR}/layering.ok"
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/scripts/check-layering" --graph
            "${CMAKE_BINARY_DIR}/module-graph.txt" --src "${CMAKE_SOURCE_DIR}/src" --tests "${CMAKE_SOURCE_DIR}/tests"
    COMMAND "${CMAKE_COMMAND}" -E touch "${CMAKE_BINARY_DIR}/layering.ok"
    DEPENDS ${checked} "${CMAKE_BINARY_DIR}/module-graph.txt" "${CMAKE_SOURCE_DIR}/scripts/check-layering"
    COMMENT "Checking includes against the module graph"
    VERBATIM)
  add_custom_target(arbook_layering ALL DEPENDS "${CMAKE_BINARY_DIR}/layering.ok")
endfunction()
