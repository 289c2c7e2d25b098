# Functions for add-in authors, part of the HalvexAddinManager package.
#
# halvex_add_addin(<name> <source>...)
#   Builds the add-in <name> as lib<name>.so, the file the host loads it from and takes its name
#   from. It links the SDK alone, exports only what the SDK's macros mark (the entry, the
#   interface version, resources) and stays unloadable, so that the host can unload it and load
#   it again with fresh globals. Undefined symbols fail the build instead of the loading.
#
# halvex_addin_resources(<name> <resource> <file> [<resource> <file>...])
#   Compiles each file (a PNG or BMP picture) into the add-in as the named resource, which a
#   button loads with LoadGlyph(Instance, "<resource>"). A resource name is an identifier.
#   Relative file names are taken from the current source directory.

function(halvex_add_addin name)
  if(NOT ARGN)
    message(FATAL_ERROR "halvex_add_addin(${name}): no source files")
  endif()
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE HalvexAddinManager::Sdk)
  set_target_properties(${name} PROPERTIES
    PREFIX "lib"
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF)
  # g++ gives function-local statics of inline functions and templates unique binding, and the
  # dynamic loader never unloads a library that has such a symbol.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
  target_link_options(${name} PRIVATE "LINKER:--no-undefined")
endfunction()

function(halvex_addin_resources name)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "halvex_addin_resources(${name}): give pairs of a resource name and a file")
  endif()
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/HalvexAddinResource.cmake")
  while(pairs)
    list(POP_FRONT pairs resource file)
    if(NOT resource MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "halvex_addin_resources(${name}): \"${resource}\" is not an identifier")
    endif()
    get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${input}")
      message(FATAL_ERROR "halvex_addin_resources(${name}): ${input} does not exist")
    endif()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}_resources/${resource}.cpp")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} "-DNAME=${resource}" "-DINPUT=${input}" "-DOUTPUT=${output}"
              -P "${script}"
      DEPENDS "${input}" "${script}"
      COMMENT "Compiling ${file} into ${name} as the resource ${resource}"
      VERBATIM)
    target_sources(${name} PRIVATE "${output}")
  endwhile()
endfunction()
