# Writes OUTPUT, a C++ source that carries the bytes of INPUT as the add-in resource NAME.
#   cmake -DNAME=GLYPH_RUN -DINPUT=run.png -DOUTPUT=GLYPH_RUN.cpp -P HalvexAddinResource.cmake
foreach(variable NAME INPUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "HalvexAddinResource.cmake: ${variable} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty; a resource needs the bytes of a picture")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}"
  "// Made from ${INPUT} by halvex_addin_resources; edit that file instead.\n"
  "#include <halvex/HalvexAddinManagerShared.h>\n"
  "\n"
  "namespace {\n"
  "const unsigned char kData[] = {\n"
  "    ${bytes}\n"
  "};\n"
  "} // namespace\n"
  "\n"
  "HALVEX_ADDIN_RESOURCE(${NAME}, kData, sizeof kData);\n")
