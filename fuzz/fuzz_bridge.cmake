set(fuzz_bridge_SOURCES
  ${PROJECT_SOURCE_DIR}/platform/win/BridgeFrame.cpp
)
