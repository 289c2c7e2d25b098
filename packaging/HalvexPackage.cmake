# The Debian packages, made by `cpack -G DEB` in a configured and built tree (CMakePresets.json:
# `cmake --workflow --preset deb` configures, builds and packs the release build for /usr):
#
#   halvex      the programs, libhalvexwizard.so and libhalvexaddin.so, the empty add-in
#               directory, the desktop entries, AppStream metadata and icons, the manual pages
#               and the help pages: what a user of the wizard and the host installs
#   halvex-dev  what add-ins and hosts are built with: the SDK and runtime headers,
#               ShowPluginWizard.h, the libraries' link names, the CMake package and the
#               Pascal units
#
# Whatever is installed without a component of its own goes into halvex, so that a new
# program joins the package with its install() rule alone.
set(HALVEX_PACKAGE_MAINTAINER
  "The Halvex developers <maintainers@users.noreply.c-seed-01cd1cb0.example>"
  CACHE STRING "Maintainer named in the Debian packages: name <address>")

# The changelog and copyright each package carries in /usr/share/doc/<package>. The date is
# the configure time, or SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP HALVEX_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(deb_dir ${PROJECT_BINARY_DIR}/packaging/deb)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.in ${deb_dir}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/copyright ${deb_dir}/copyright @ONLY)
find_program(HALVEX_GZIP gzip)
if(HALVEX_GZIP)
  execute_process(COMMAND ${HALVEX_GZIP} -9nf ${deb_dir}/changelog RESULT_VARIABLE result)
endif()
if(NOT HALVEX_GZIP OR NOT result EQUAL 0)
  message(FATAL_ERROR "gzip is needed to compress the packages' changelog")
endif()
set(components Runtime Development)
set(packages halvex halvex-dev)
foreach(component package IN ZIP_LISTS components packages)
  install(FILES ${deb_dir}/changelog.gz ${deb_dir}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
# What lintian reports and is accepted, each with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/deb/halvex.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME halvex COMPONENT Runtime)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvex)
set(CPACK_PACKAGE_VENDOR "The Halvex developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HALVEX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HALVEX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Dependencies as dpkg-shlibdeps reads them from the binaries; the libraries' own shlibs file
# for programs built against them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME halvex)
# dpkg updates the library cache through the ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/deb/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "plug-in wizard, source generator and add-in host
The plug-in wizard asks about a new add-in on five pages (its style, toolbar
buttons, menu items, name and version support, shared unit and file names)
and writes its Object Pascal source: the plug-in unit, the library project
and a shared unit. halvex-plugin-gen writes the same files from a JSON
answers file, for scripts and builds.
.
halvex-addin-host is a small text editor that loads add-ins built against
the Halvex add-in SDK, runs them and unloads them again; it also runs
without a display for scripts and tests.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME halvex-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
# The SDK needs only a C++ compiler; the runtime target needs Qt's development files, the
# CMake package CMake, and the Pascal units Free Pascal.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "cmake, qt6-base-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "fp-compiler")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "development files for Halvex add-ins and hosts
The header-only C++ SDK that add-ins are built against (no Qt needed), the
headers and link names of libhalvexaddin, the add-in runtime that Qt hosts
embed, and of libhalvexwizard, which runs the plug-in wizard from another
program; the CMake package HalvexAddinManager with halvex_add_addin(); and
the Pascal units that the wizard's generated add-ins compile against.")

include(CPack)
