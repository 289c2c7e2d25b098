cmake_minimum_required(VERSION 3.25)
# cmake -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... -DBUILD_DIR=... -DPREFIX=... -DHELP2MAN=...
#       -DGZIP=... -P MakeManPage.cmake
# Makes OUTPUT (NAME.1.gz) from the program's --help and --version, with the sections of the
# help2man include file INCLUDE (none when empty).
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(directory "${OUTPUT}" DIRECTORY)
set(page "${directory}/${page}")
set(include_option)
if(INCLUDE)
  set(include_option "--include=${INCLUDE}")
endif()
# The C locale names the month of the page's date in English, as the page is written.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    ${HELP2MAN} --no-info --section=1 ${include_option} "--output=${page}" "${PROGRAM}"
  RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man could not make the manual page of ${PROGRAM}:\n${error}")
endif()

file(READ "${page}" text)
# The program ran in the build tree, and its help names that tree's paths; the page is read
# where the program is installed.
string(REPLACE "-" "\\-" escaped_build_dir "${BUILD_DIR}")
string(REPLACE "-" "\\-" escaped_prefix "${PREFIX}")
string(REPLACE "${BUILD_DIR}/" "${PREFIX}/" text "${text}")
string(REPLACE "${escaped_build_dir}/" "${escaped_prefix}/" text "${text}")
# help2man keeps an "Exit status:" heading of the help as a subsection of the options; in a
# manual page it is a section of its own.
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" text "${text}")
file(WRITE "${page}" "${text}")

# Manual pages are installed compressed, without a name or time stamp in the gzip header, so
# that the same page makes the same file.
execute_process(COMMAND ${GZIP} -9nf "${page}" RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}:\n${error}")
endif()
