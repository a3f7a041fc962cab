set(fuzz_lzw_SOURCES
  ${PROJECT_SOURCE_DIR}/client/netclient/LCompressLite.cpp
)
