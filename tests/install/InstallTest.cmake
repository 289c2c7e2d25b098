cmake_minimum_required(VERSION 3.25)
# cmake -P InstallTest.cmake with BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, CXX_COMPILER,
# LAUNCHER, CONSUMER_FLAGS, VERSION, LIBDIR, FPC (see CMakeLists.txt; FPC is empty without
# Free Pascal). Each step stops the test with what it ran and what that said.
set(prefix ${WORK_DIR}/prefix)
set(config_dir ${prefix}/${LIBDIR}/cmake/HalvexAddinManager)
set(tools_addin ${WORK_DIR}/tools/libtools.so)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ScriptSteps.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
# The host keeps its settings and state in the work folder, not in the user's: nothing a run of
# the user's left behind is said or held back here, and nothing of this test is left there.
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
set(ENV{XDG_STATE_HOME} ${WORK_DIR}/state)
step("install into ${prefix}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(file
    bin/halvex-plugin-wizard bin/halvex-plugin-gen bin/halvex-addin-host bin/halvex-fpc-build
    ${LIBDIR}/libhalvexwizard.so ${LIBDIR}/libhalvexaddin.so ${LIBDIR}/halvex/addins
    include/halvex/HalvexAddinManagerRoot.h include/halvex/HalvexAddinManagerShared.h
    include/halvex/ShowPluginWizard.h include/halvex-runtime/addin/AddinManager.h
    include/halvex-runtime/platform/Menus.h include/halvex-runtime/controls/HalvexButton.h
    share/halvex/pascal/HalvexAddinManagerShared.pas share/halvex/pascal/HalvexButton.pas
    share/halvex/pascal/HalvexAddinManagerRoot.pas share/halvex/pascal/HalvexAddinManagerBridge.pas
    share/applications/org.halvex.PluginWizard.desktop share/doc/halvex/help/index.html
    share/doc/halvex/help/10.html share/man/man1/halvex-addin-host.1.gz
    ${LIBDIR}/cmake/HalvexAddinManager/HalvexAddinManagerConfig.cmake
    ${LIBDIR}/cmake/HalvexAddinManager/HalvexAddinManagerConfigVersion.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installation lacks ${file}")
  endif()
endforeach()
# The runtime's headers are what an embedding host includes, and every one of them compiles from
# the installation alone (the consumer below includes them all); the runtime's insides stay out.
file(GLOB_RECURSE runtime_headers RELATIVE ${prefix}/include/halvex-runtime
  ${prefix}/include/halvex-runtime/*)
list(SORT runtime_headers)
set(wanted_headers addin/AddinManager.h addin/AddinPanel.h controls/HalvexButton.h
  platform/Component.h platform/ImageList.h platform/Menus.h platform/ModalServices.h)
if(NOT runtime_headers STREQUAL wanted_headers)
  message(FATAL_ERROR "the runtime's installed headers are\n  ${runtime_headers}\n"
    "instead of\n  ${wanted_headers}")
endif()
# Installed programs find the installed libraries, not the build's.
find_program(readelf readelf)
if(readelf)
  step("read the host's library path" ${readelf} -d ${prefix}/bin/halvex-addin-host)
  expect_in("library path of halvex-addin-host" "${step_output}" "RUNPATH" "[$ORIGIN/")
endif()

set(configure_options -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(LAUNCHER)
  list(APPEND configure_options -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

# The example add-in, exactly as its author builds it against an installation.
step("configure the Tools add-in" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/addins/tools
  -B ${WORK_DIR}/tools ${configure_options} -DCMAKE_BUILD_TYPE=Release)
file(STRINGS ${WORK_DIR}/tools/CMakeCache.txt found REGEX "^HalvexAddinManager_DIR:")
expect_in("the package the add-in found" "${found}" "=${config_dir}")
step("build the Tools add-in" ${CMAKE_COMMAND} --build ${WORK_DIR}/tools)
step("install the Tools add-in" ${CMAKE_COMMAND} --install ${WORK_DIR}/tools)

# A version the package must refuse, and the one it is.
step("ask for version 99" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer
  -B ${WORK_DIR}/refused ${configure_options} -DWANTED_VERSION=99 FAIL)
expect_in("asking for version 99" "${step_output}" "HalvexAddinManager" "99" "${VERSION}")
string(REGEX MATCH "^[0-9]+\\.[0-9]+" this_version "${VERSION}")
step("configure a host on the runtime target" ${CMAKE_COMMAND}
  -S ${SOURCE_DIR}/tests/install/consumer -B ${WORK_DIR}/consumer ${configure_options}
  -DWANTED_VERSION=${this_version} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
step("build the host on the runtime target" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)

# The add-in in the small host: its items, a click, and nothing left after unloading.
step("run the add-in in the small host" ${WORK_DIR}/consumer/consumer-host ${tools_addin})
expect_in("the small host" "${step_output}"
  "loaded tools\n"
  "item mnuToolsRun\n"
  "box: Tools Plugin 2\n\nThe tool ran (run 1).\n"
  "toolbar Standard Toolbar: 3 buttons\n"
  "unloaded tools: 0 items, 0 buttons left\n")

# The add-in in the installed host, which finds it in its default add-in directory.
step("run the add-in in the installed host" ${prefix}/bin/halvex-addin-host --headless
  --print-addins --click mnuToolsRun --unload tools --print-addins)
expect_in("the installed host" "${step_output}"
  "add-ins\n  tools \"${prefix}/${LIBDIR}/halvex/addins/libtools.so\"\n"
  "  The tool ran (run 1).\n"
  "add-ins\n")

# A wizard-written Pascal add-in, built by the installed tool against the installed units, in the
# installed host, which finds the installed server for it. The units' folder gets nothing.
if(FPC)
  if(NOT EXISTS ${prefix}/${LIBDIR}/halvex/libhalvexpascalserver.so)
    message(FATAL_ERROR "the installation lacks ${LIBDIR}/halvex/libhalvexpascalserver.so")
  endif()
  file(GLOB units_before RELATIVE ${prefix}/share/halvex/pascal ${prefix}/share/halvex/pascal/*)
  file(MAKE_DIRECTORY ${WORK_DIR}/pascal)
  step("write the Pascal add-in" ${prefix}/bin/halvex-plugin-gen
    --answers ${SOURCE_DIR}/examples/answers/pascal-tools.json --output-dir ${WORK_DIR}/pascal)
  step("build it with the installed halvex-fpc-build" ${prefix}/bin/halvex-fpc-build
    ${WORK_DIR}/pascal/pascaltools.dpr)
  expect_in("halvex-fpc-build" "${step_output}" "${WORK_DIR}/pascal/libpascaltools.so\n")
  file(GLOB units_after RELATIVE ${prefix}/share/halvex/pascal ${prefix}/share/halvex/pascal/*)
  if(NOT units_after STREQUAL units_before)
    message(FATAL_ERROR "the installed units' folder changed:\n${units_before}\n${units_after}")
  endif()
  step("run the Pascal add-in in the installed host" ${prefix}/bin/halvex-addin-host --headless
    --no-default-addins --load ${WORK_DIR}/pascal/libpascaltools.so --print-addins
    --click mnuToolsHellofromPascal --unload pascaltools --print-addins)
  expect_in("the Pascal add-in in the installed host" "${step_output}"
    "add-ins\n  pascaltools \"${WORK_DIR}/pascal/libpascaltools.so\"  pascal  client=\"Pascal Tools\"  version=1\n"
    "add-ins\n")
endif()
