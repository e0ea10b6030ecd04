# Each engine module and each app subsystem is one object library built from the
# sources of its folder. Types register themselves with the reflection registry
# from static initialisers, so executables take every object file of every
# module: a registration that nothing names directly must still be kept, which
# a static archive would drop.

function(arbook_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  foreach(dep IN LISTS M_DEPS)
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(M_PACKAGES)
    target_link_libraries(${name} PUBLIC ${M_PACKAGES})
  endif()
  set_property(GLOBAL APPEND PROPERTY ARBOOK_LIBRARIES ${name})
endfunction()

# Links the objects of every module into an executable target.
function(arbook_link_all target)
  get_property(libs GLOBAL PROPERTY ARBOOK_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()
