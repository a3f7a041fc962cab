# Helpers that keep every folder's CMakeLists short.
#
# A library is the sources of a folder tree, less its tests/, fuzz/ and
# bench/ folders; each tests/ folder becomes one GoogleTest binary that is
# registered with CTest.

function(vexon_collect_sources out root)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.c")
  list(FILTER files EXCLUDE REGEX "/(tests|fuzz|bench|testing)/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vexon_add_test_dir(<name> <dir> LIBS <libs...>)
function(vexon_add_test_dir name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  vexon_project_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VEXON_TEST_DATA="${dir}/data")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VEXON_TEST=1" TIMEOUT 600)
endfunction()

# Every tests/ folder below <root> becomes a test binary named after its path.
function(vexon_add_test_dirs root)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS "${root}/*/tests/*.cpp" "${root}/tests/*.cpp")
  set(dirs)
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
    string(REPLACE "/tests" "" rel ${rel})
    string(REPLACE "/" "_" name ${rel})
    vexon_add_test_dir(${name}_tests ${d} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
