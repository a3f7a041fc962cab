set(fuzz_hotkeytext_SOURCES
  ${PROJECT_SOURCE_DIR}/client/foundation/HotKeyText.cpp
)
