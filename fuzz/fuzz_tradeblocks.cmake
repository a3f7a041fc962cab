set(fuzz_tradeblocks_SOURCES
  ${PROJECT_SOURCE_DIR}/shared/EventBlocks.cpp
  ${PROJECT_SOURCE_DIR}/shared/Widening.cpp
)
