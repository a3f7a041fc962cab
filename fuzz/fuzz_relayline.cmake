set(fuzz_relayline_SOURCES
  ${PROJECT_SOURCE_DIR}/client/netclient/LineReader.cpp
)
