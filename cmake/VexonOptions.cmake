# Compiler settings shared by every target of the project.

# Text inside the program is GBK, as on the wire and in the files; the
# sources are UTF-8. clang cannot convert the execution character set, so
# only g++ builds the program itself (the fuzz build with clang runs parsers
# that do not depend on how literals are encoded).
# GB18030 rather than GBK: it encodes every Chinese character of GBK with
# the same two bytes, and it can also encode the few non-GBK characters in
# the standard headers (the "µs" of <chrono>), which GBK cannot compile.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VEXON_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=GB18030)
else()
  set(VEXON_CHARSET_FLAGS)
endif()

set(VEXON_WARNING_FLAGS -Wall -Wextra -Werror -Wno-unused-parameter)
# g++ 12 at -O3 reports overlapping copies inside std::string's own
# concatenation ("x" + s) that cannot happen (a known false alarm of its
# -Wrestrict), so that check is off for it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VEXON_WARNING_FLAGS -Wno-restrict)
endif()

if(VEXON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer.
if(VEXON_TSAN)
  if(VEXON_SANITIZE)
    message(FATAL_ERROR "VEXON_TSAN and VEXON_SANITIZE are separate builds")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Applies the project's own flags to one of its targets.
function(vexon_project_flags target)
  target_compile_options(${target} PRIVATE ${VEXON_CHARSET_FLAGS} ${VEXON_WARNING_FLAGS})
endfunction()
