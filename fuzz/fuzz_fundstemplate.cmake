# The plug-in's code (all but its exports) beside the layer it is attached
# to in the program (fuzz_vexon).
file(GLOB fuzz_fundstemplate_SOURCES ${PROJECT_SOURCE_DIR}/plugin/*.cpp)
list(FILTER fuzz_fundstemplate_SOURCES EXCLUDE REGEX "/Exports\\.cpp$")
set(fuzz_fundstemplate_LINKS_VEXON TRUE)
