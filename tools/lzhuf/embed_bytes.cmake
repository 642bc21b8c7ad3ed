# cmake -DIN=file -DOUT=file.cc -DNAMESPACE=ns -DNAME=symbol -P embed_bytes.cmake
#
# Writes a C++ source that defines the bytes of IN as
#   extern const std::uint8_t ns::symbol[];  extern const std::size_t ns::symbol_size;
# so that a program can carry a file made at build time.
foreach(var IN ITEMS IN NAMESPACE NAME OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_bytes.cmake needs -D${var}=...")
  endif()
endforeach()
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line.
set(bytes "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${hex}" ${at} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
  string(STRIP "${line}" line)
  string(APPEND bytes "    ${line}\n")
  math(EXPR at "${at} + 32")
endwhile()
get_filename_component(in_name ${IN} NAME)
if(size EQUAL 0)
  set(bytes "    0\n")  # an array needs one element; the size says there are none
endif()
file(WRITE ${OUT}.tmp
"// Generated at build time from ${in_name}; do not edit.
#include <cstddef>
#include <cstdint>

namespace ${NAMESPACE} {

extern const std::uint8_t ${NAME}[] = {
${bytes}};
extern const std::size_t ${NAME}_size = ${size};

}  // namespace ${NAMESPACE}
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
