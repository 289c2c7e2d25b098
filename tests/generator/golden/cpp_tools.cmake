# The add-in's CMake project, written by halvex-plugin-gen. To build it against an
# installed Halvex:
#   cmake -S . -B build -DCMAKE_PREFIX_PATH=<prefix of the Halvex installation>
#   cmake --build build
#   halvex-addin-host build/libToolsProject.so
cmake_minimum_required(VERSION 3.25)
project(ToolsProject LANGUAGES CXX)

# The SDK alone: add-ins need neither Qt nor the host's runtime.
find_package(HalvexAddinManager REQUIRED COMPONENTS Sdk)

# The library is lib<target>.so, and the host calls the add-in by the target's name.
halvex_add_addin(ToolsProject ToolsAddin.cpp)
