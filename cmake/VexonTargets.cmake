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

# A test program that passed but skipped some tests exits with this code,
# which CTest shows as skipped, never as passed (platform/testing/TestMain.cpp).
set(VEXON_SKIPPED_EXIT 77)
# The X11 tests get an X server of their own when Xvfb is installed
# (scripts/setup.sh installs it); without one they skip, shown as skipped.
find_program(VEXON_XVFB Xvfb)

# The main shared by every test program.
function(vexon_test_main)
  if(TARGET vexon_test_main)
    return()
  endif()
  add_library(vexon_test_main STATIC ${PROJECT_SOURCE_DIR}/platform/testing/TestMain.cpp)
  vexon_project_flags(vexon_test_main)
  target_link_libraries(vexon_test_main PUBLIC GTest::gtest)
  target_compile_definitions(vexon_test_main PRIVATE VEXON_SKIPPED_EXIT=${VEXON_SKIPPED_EXIT})
endfunction()

# vexon_add_test_dir(<name> <dir> [X11] LIBS <libs...> [ARGS <test program arguments...>])
# X11: the program runs on an X server started for it (cmake/RunOnXvfb.sh),
# where a skip is a failure.
function(vexon_add_test_dir name dir)
  cmake_parse_arguments(ARG "X11" "" "LIBS;ARGS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  vexon_test_main()
  add_executable(${name} ${srcs})
  vexon_project_flags(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vexon_test_main GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VEXON_TEST_DATA="${dir}/data")
  set(command ${name} --gtest_brief=1 ${ARG_ARGS})
  if(ARG_X11 AND VEXON_XVFB)
    set(command sh ${PROJECT_SOURCE_DIR}/cmake/RunOnXvfb.sh ${VEXON_XVFB} $<TARGET_FILE:${name}> --gtest_brief=1 ${ARG_ARGS})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "VEXON_TEST=1" TIMEOUT 600
    SKIP_RETURN_CODE ${VEXON_SKIPPED_EXIT})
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
