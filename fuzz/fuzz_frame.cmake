set(fuzz_frame_SOURCES
  ${PROJECT_SOURCE_DIR}/client/netclient/InfoFrameReader.cpp
  ${PROJECT_SOURCE_DIR}/client/netclient/LCompressLite.cpp
)
