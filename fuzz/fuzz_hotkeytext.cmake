set(fuzz_hotkeytext_SOURCES
  ${PROJECT_SOURCE_DIR}/client/quotelists/HotKeyText.cpp
)
