# halvex_add_man_pages(): a manual page (section 1) for every program of the project, that is
# every executable target named halvex-* and every script of the global property
# HALVEX_SCRIPT_PROGRAMS (the full paths where the build puts them), made at build time by
# help2man from the program's --help and --version. What --help leaves out (exit statuses, environment, files, examples)
# comes from packaging/man/<program>.h2m, configured first so that it names the installed
# paths. The pages are installed gzipped with the programs.
option(HALVEX_BUILD_MAN_PAGES "Make the programs' manual pages with help2man" ON)

function(halvex_collect_programs out directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  set(programs)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND target MATCHES "^halvex-")
      list(APPEND programs ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    halvex_collect_programs(more ${subdirectory})
    list(APPEND programs ${more})
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

function(halvex_add_man_pages)
  if(NOT HALVEX_BUILD_MAN_PAGES)
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "No manual pages: the programs cannot run here to give their --help")
    return()
  endif()
  find_program(HALVEX_HELP2MAN help2man)
  find_program(HALVEX_GZIP gzip)
  if(NOT HALVEX_HELP2MAN OR NOT HALVEX_GZIP)
    message(FATAL_ERROR "The manual pages need help2man and gzip (scripts/setup.sh installs "
      "them); configure with -DHALVEX_BUILD_MAN_PAGES=OFF to build without them.")
  endif()

  set(source_dir ${PROJECT_SOURCE_DIR}/packaging/man)
  set(work_dir ${PROJECT_BINARY_DIR}/man)
  halvex_collect_programs(programs ${PROJECT_SOURCE_DIR})
  get_property(scripts GLOBAL PROPERTY HALVEX_SCRIPT_PROGRAMS)
  set(pages)
  foreach(program ${programs} ${scripts})
    if(TARGET ${program})
      set(run $<TARGET_FILE:${program}>)
      set(depend ${program})
    else()
      set(run ${program})
      set(depend ${program})
      get_filename_component(program ${program} NAME)
    endif()
    set(include)
    if(EXISTS ${source_dir}/${program}.h2m)
      set(include ${work_dir}/${program}.h2m)
      configure_file(${source_dir}/${program}.h2m ${include} @ONLY)
    else()
      message(WARNING "${program} has no packaging/man/${program}.h2m: its manual page has only "
        "what --help says, without a one-line description, exit statuses or examples.")
    endif()
    set(page ${work_dir}/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND}
        -DPROGRAM=${run} -DINCLUDE=${include} -DOUTPUT=${page}
        -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_INSTALL_PREFIX}
        -DHELP2MAN=${HALVEX_HELP2MAN} -DGZIP=${HALVEX_GZIP}
        -P ${source_dir}/MakeManPage.cmake
      DEPENDS ${depend} ${include} ${source_dir}/MakeManPage.cmake
      COMMENT "Making the manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Runtime)
endfunction()
