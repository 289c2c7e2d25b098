# Under the sanitizers every program of ours carries the leak suppressions of cmake/lsan.supp,
# compiled in through LeakSanitizer's hook, so that a run by hand reports what a test run
# reports: nothing from the third-party libraries listed there, every leak of ours.
set(HALVEX_LSAN_SUPPRESSIONS "${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HALVEX_LSAN_SUPPRESSIONS}")

function(halvex_write_sanitizer_defaults out)
  file(STRINGS "${HALVEX_LSAN_SUPPRESSIONS}" lines)
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^leak:")
      string(APPEND entries "           \"${line}\\n\"\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT "${out}" CONTENT
"// Made by cmake/HalvexSanitizers.cmake from cmake/lsan.supp; do not edit.
extern \"C\" const char *__lsan_default_suppressions() {
    return \"\"
@entries@           \"\";
}
" @ONLY)
endfunction()

# Adds the suppressions to every executable defined in `dir` and below it.
function(halvex_add_sanitizer_defaults dir source)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE "${source}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    halvex_add_sanitizer_defaults("${subdir}" "${source}")
  endforeach()
endfunction()
