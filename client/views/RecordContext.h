// What the records ask of the rest of the program: two settings, and the
// lookups that turn block names and instrument texts back into this run's
// ids. The program's context reads the settings manager and the block and
// market tables; tests and the fuzz target give their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "views/ViewAttr.h"

class RecordContext {
 public:
  virtual ~RecordContext() = default;
  // "Property" of [UI] of "defui.ini".
  virtual uint32_t UiFlags() = 0;
  // "WebURL1" of [News] of "defui.ini".
  virtual std::string WebUrl() = 0;
  // The id of the block with exactly that name, or -1.
  virtual int BlockIdByName(const char *name) = 0;
  // The block's name into a 16-byte field; false (field untouched) when the
  // block does not exist.
  virtual bool BlockNameById(int id, char (&name)[16]) = 0;
  // "%s %s" of market folder and code into a field; false when the
  // instrument does not exist.
  virtual bool InstrumentText(const KeyBytes &key, char *text, size_t size) = 0;
  // The instrument a text of that form names; false when the market or the
  // code is not found.
  virtual bool FindInstrument(const char *text, KeyBytes &key) = 0;
};

// The program's: the settings manager, the block table, the market table.
RecordContext &DefaultRecordContext();

// The text of a fixed field: up to its first zero, never past its size.
std::string FieldText(const char *field, size_t size);
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
// Copies a text into a field, cut to size - 1 bytes, zero-filled.
void SetFieldText(char *field, size_t size, const std::string &text);

// The tabs a quote list gets back from its stored block names: of the first
// `storedCount` slots (at most `slots`), the ids of the blocks still found, in
// order; none found gives one tab of block 0. Returns the tab count.
int ResolveTabNames(const char (*names)[16], uint32_t storedCount, int slots, RecordContext &context,
                    int (&ids)[kMaxTabs]);
// The instrument its stored text names, when found; otherwise `stock` stays.
void ResolveStockText(const char *text, size_t size, RecordContext &context, KeyBytes &stock);
// Overlay texts from the overlaid instruments (save), or the instruments
// from the texts (load), on whichever record's places.
void ResolveOverlayTexts(KeyBytes (&overlays)[kMaxOverlays], char (&texts)[kMaxOverlays][32], bool save,
                         RecordContext &context);
