set(fuzz_split_SOURCES
  ${PROJECT_SOURCE_DIR}/client/foundation/CommonCalculator.cpp
  ${PROJECT_SOURCE_DIR}/platform/win/GbkText.cpp
)
