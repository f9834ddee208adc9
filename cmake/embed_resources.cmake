# Writes OUT: a C++ source holding every resource of LIST as a byte array, and a
# table that registers them with the platform layer when the program starts.
file(STRINGS ${LIST} lines)
set(arrays "")
set(rows "")
set(n 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  separate_arguments(parts UNIX_COMMAND "${line}")
  list(GET parts 0 type)
  list(GET parts 1 name)
  list(GET parts 2 file)
  if(type STREQUAL "RCDATA")
    set(typeid 10)
  elseif(type STREQUAL "BITMAP")
    set(typeid 2)
  elseif(type STREQUAL "DIALOG")
    set(typeid 5)
  elseif(type STREQUAL "ICON")
    set(typeid 3)
  else()
    message(FATAL_ERROR "resources.list: unknown type ${type}")
  endif()
  file(READ ${DIR}/${file} hex HEX)
  # A bitmap resource is a BMP file without its 14-byte file header.
  if(type STREQUAL "BITMAP" AND hex MATCHES "^424d")
    string(SUBSTRING "${hex}" 28 -1 hex)
  endif()
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "static const unsigned char res${n}[] = {${bytes}0};\n")
  if(name MATCHES "^[0-9]+$")
    string(APPEND rows "  {${typeid}, nullptr, ${name}, res${n}, ${size}},\n")
  else()
    string(APPEND rows "  {${typeid}, \"${name}\", 0, res${n}, ${size}},\n")
  endif()
  math(EXPR n "${n} + 1")
endforeach()
if(n EQUAL 0)
  set(rows "  {0, nullptr, 0, nullptr, 0},\n")
endif()
file(WRITE ${OUT}.tmp "// Generated from resources/resources.list; do not edit.
#include \"platform/kernel/module_resources.h\"

${arrays}
static const plat::ModuleResource table[] = {
${rows}};

namespace {
struct Registrar {
  Registrar() { plat::register_module_resources(table, ${n}); }
} registrar;
}  // namespace
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
