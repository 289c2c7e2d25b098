cmake_minimum_required(VERSION 3.25)
# cmake -P PackageTest.cmake with BUILD_DIR, SOURCE_DIR, WORK_DIR, CPACK, DPKG_DEB, GENERATOR,
# CXX_COMPILER, LAUNCHER, VERSION, LIBDIR (see CMakeLists.txt).
include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptSteps.cmake)
set(root ${WORK_DIR}/root)
set(usr ${root}/usr)

file(REMOVE_RECURSE ${WORK_DIR})
# The host keeps its settings and state in the work folder, not in the user's: nothing a run of
# the user's left behind is said or held back here, and nothing of this test is left there.
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
set(ENV{XDG_STATE_HOME} ${WORK_DIR}/state)
step("make the packages" ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB
  -B ${WORK_DIR}/packages)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(GLOB debs RELATIVE ${WORK_DIR}/packages ${WORK_DIR}/packages/*.deb)
list(SORT debs)
set(expected_debs halvex-dev_${VERSION}_${arch}.deb halvex_${VERSION}_${arch}.deb)
if(NOT debs STREQUAL expected_debs)
  message(FATAL_ERROR "the packages are \"${debs}\", not \"${expected_debs}\"")
endif()

foreach(package halvex halvex-dev)
  set(deb_${package} ${WORK_DIR}/packages/${package}_${VERSION}_${arch}.deb)
endforeach()

# field(<variable> <package> <field>): one field of a package's control file.
function(field variable package name)
  execute_process(COMMAND ${DPKG_DEB} --field ${deb_${package}} ${name}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
foreach(package halvex halvex-dev)
  step("unpack ${package}" ${DPKG_DEB} -x ${deb_${package}} ${root})
  foreach(name Version Maintainer Section Description)
    field(value ${package} ${name})
    if(value STREQUAL "")
      message(FATAL_ERROR "the package ${package} has no ${name}")
    endif()
  endforeach()
  field(version ${package} Version)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "the package ${package} has version ${version}, not ${VERSION}")
  endif()
  foreach(file copyright changelog.gz)
    if(NOT EXISTS ${usr}/share/doc/${package}/${file})
      message(FATAL_ERROR "the package ${package} lacks /usr/share/doc/${package}/${file}")
    endif()
  endforeach()
endforeach()
# The split: running the programs needs no header and no link name; building against them needs
# no program and no second copy of a library.
step("list halvex" ${DPKG_DEB} --contents ${deb_halvex})
if(step_output MATCHES "\\./usr/include/|\\.so -> ")
  message(FATAL_ERROR "halvex holds development files:\n${step_output}")
endif()
step("list halvex-dev" ${DPKG_DEB} --contents ${deb_halvex-dev})
if(step_output MATCHES "\\./usr/bin/|(^|\n)-[^\n]*\\.so\\.[0-9]")
  message(FATAL_ERROR "halvex-dev holds what halvex holds:\n${step_output}")
endif()

# lintian finds no error and no warning; what it reports and is accepted is overridden in
# the package, each with its reason (packaging/deb/halvex.lintian-overrides).
find_program(lintian lintian)
if(lintian)
  step("run lintian" ${lintian} ${deb_halvex} ${deb_halvex-dev})
  if(step_output MATCHES "(^|\n)[EW]: ")
    message(FATAL_ERROR "lintian finds fault with the packages:\n${step_output}")
  endif()
endif()

# Dependencies come from the binaries: Qt's widgets library, the C++ runtime; the development
# files need the very libraries they describe.
field(depends halvex Depends)
expect_in("the programs' dependencies" "${depends}" "libqt6widgets6" "libstdc++6")
field(depends halvex-dev Depends)
expect_in("the development files' dependencies" "${depends}" "halvex (= ${VERSION})")

# What the two packages hold between them, beside the programs below.
foreach(file
    ${LIBDIR}/libhalvexwizard.so ${LIBDIR}/libhalvexaddin.so ${LIBDIR}/halvex/addins
    include/halvex/HalvexAddinManagerShared.h include/halvex/ShowPluginWizard.h
    include/halvex-runtime/addin/AddinManager.h share/halvex/pascal/HalvexAddinManagerShared.pas
    share/halvex/pascal/HalvexAddinManagerBridge.pas
    ${LIBDIR}/cmake/HalvexAddinManager/HalvexAddinManagerConfig.cmake
    share/doc/halvex/help/index.html)
  if(NOT EXISTS ${usr}/${file})
    message(FATAL_ERROR "the packages lack /usr/${file}")
  endif()
endforeach()

# Every program answers --help and --version, and has a manual page with the sections --help
# leaves out and no path of the tree it was made in.
file(GLOB programs RELATIVE ${usr}/bin ${usr}/bin/*)
expect_in("the packaged programs" "${programs}"
  halvex-plugin-wizard halvex-plugin-gen halvex-addin-host halvex-fpc-build)
find_program(man man)
foreach(program ${programs})
  step("${program} --help" ${usr}/bin/${program} --help)
  expect_in("${program} --help" "${step_output}" "Usage: " "--version")
  # Qt may say something about the session on the error stream; the version is the output.
  execute_process(COMMAND ${usr}/bin/${program} --version
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_QUIET)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${program} (Halvex) ${VERSION}\n")
    message(FATAL_ERROR "${program} --version ended with ${result} and said \"${output}\"")
  endif()

  set(page ${usr}/share/man/man1/${program}.1.gz)
  step("read the manual page of ${program}" gzip -dc ${page})
  set(text "${step_output}")
  string(TOUPPER "${program}" title)
  expect_in("the manual page of ${program}" "${text}" ".TH ${title} \"1\"" ".SH NAME\n${program} \\- "
    ".SH \"EXIT STATUS\"" ".SH ENVIRONMENT" ".SH FILES" ".SH EXAMPLES" "${VERSION}")
  string(FIND "${text}" "${BUILD_DIR}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the manual page of ${program} names the build tree ${BUILD_DIR}")
  endif()
  if(man)
    # man reports what it cannot typeset on its standard error.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${man} --warnings -l ${page}
      OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "man finds fault with the page of ${program}:\n${warnings}")
    endif()
  endif()
endforeach()

# Desktop entries and metadata as desktop menus and software centres read them.
find_program(desktop_file_validate desktop-file-validate)
find_program(appstreamcli appstreamcli)
foreach(id org.halvex.PluginWizard org.halvex.AddinHost)
  foreach(file applications/${id}.desktop metainfo/${id}.metainfo.xml
      icons/hicolor/scalable/apps/${id}.svg)
    if(NOT EXISTS ${usr}/share/${file})
      message(FATAL_ERROR "the packages lack /usr/share/${file}")
    endif()
  endforeach()
  if(desktop_file_validate)
    step("validate ${id}.desktop" ${desktop_file_validate} ${usr}/share/applications/${id}.desktop)
    if(NOT step_output STREQUAL "")
      message(FATAL_ERROR "desktop-file-validate finds fault with ${id}.desktop:\n${step_output}")
    endif()
  endif()
  if(appstreamcli)
    step("validate ${id}.metainfo.xml" ${appstreamcli} validate --no-net
      ${usr}/share/metainfo/${id}.metainfo.xml)
  endif()
endforeach()

# The example add-in, built against the unpacked SDK as its author would against the installed
# one, installed into the unpacked host's add-in directory and loaded by that host from there.
set(configure_options -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${usr}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  -DCMAKE_BUILD_TYPE=Release)
if(LAUNCHER)
  list(APPEND configure_options -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
step("configure the Tools add-in" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/addins/tools
  -B ${WORK_DIR}/tools ${configure_options})
file(STRINGS ${WORK_DIR}/tools/CMakeCache.txt found REGEX "^HalvexAddinManager_DIR:")
expect_in("the package the add-in found" "${found}" "=${usr}/${LIBDIR}/cmake/HalvexAddinManager")
step("build the Tools add-in" ${CMAKE_COMMAND} --build ${WORK_DIR}/tools)
step("install the Tools add-in" ${CMAKE_COMMAND} --install ${WORK_DIR}/tools)
step("run the add-in in the unpacked host" ${usr}/bin/halvex-addin-host --headless
  --print-addins --click mnuToolsRun --unload tools --print-addins)
expect_in("the unpacked host" "${step_output}"
  "add-ins\n  tools \"${usr}/${LIBDIR}/halvex/addins/libtools.so\"\n"
  "  The tool ran (run 1).\n"
  "add-ins\n")
