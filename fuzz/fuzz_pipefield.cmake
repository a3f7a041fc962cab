set(fuzz_pipefield_SOURCES
  ${PROJECT_SOURCE_DIR}/client/foundation/PipeField.cpp
  ${PROJECT_SOURCE_DIR}/client/netclient/RelayReply.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/GbkText.cpp
)
