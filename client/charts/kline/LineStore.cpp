/*
 * Turns drawn line objects into fixed-size records and back, and keeps the records of many charts
 * in one store file. A save reads the whole file, drops the records that match the chart's key,
 * appends the chart's own and writes everything again. A load returns the records of all charts,
 * and LineRecordMatches tells whose they are. Text passes through FieldText and SetFieldText,
 * since a full field has no terminator.
 */
#include "charts/kline/LineStore.h"

#include <cstring>

#include "drawing/TLine.h"

namespace {

std::vector<LKEEPER> Records(std::string_view bytes) {
  std::vector<LKEEPER> out(bytes.size() / sizeof(LKEEPER));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(LKEEPER));
  return out;
}

std::string_view Bytes(const std::vector<LKEEPER> &records) {
  return std::string_view(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(LKEEPER));
}

}  // namespace

bool LineRecordMatches(const LKEEPER &r, const LineStoreKey &key) {
  return r.period == key.period && SameText(FieldText(r.market, sizeof r.market), key.market) &&
         SameText(FieldText(r.code, sizeof r.code), key.code);
}

LKEEPER MakeLineRecord(const TLine &line, std::string_view paneIndicator, const LineStoreKey &key) {
  LKEEPER r;
  // Zeroing first gives known bytes to anchors the line does not have; the record goes to the file
  // byte for byte.
  std::memset(&r, 0, sizeof r);
  SetFieldText(r.paneIndicator, sizeof r.paneIndicator, paneIndicator);
  r.period = key.period;
  SetFieldText(r.market, sizeof r.market, key.market);
  SetFieldText(r.code, sizeof r.code, key.code);
  r.kind = line.kind;
  // The record has room for two anchors, so a line with three keeps its first two.
  const int anchors = line.anchorCount < 2 ? line.anchorCount : 2;
  for (int i = 0; i < anchors; ++i) {
    r.times[i] = line.anchors[i].time;
    r.values[i] = line.anchors[i].value;
  }
  SetFieldText(r.label, sizeof r.label, FieldText(line.label, sizeof line.label));
  r.fontHeight = line.fontHeight;
  r.colour = line.colour;
  r.fontStyle = line.fontStyle;
  SetFieldText(r.fontFace, sizeof r.fontFace, FieldText(line.fontFace, sizeof line.fontFace));
  return r;
}

TLine *LineFromRecord(const LKEEPER &r) {
  TLine *line = CreateLineByKind(r.kind);
  if (!line) return nullptr;
  line->colour = r.colour;
  line->state = 1;
  if (r.kind == 15) {
    // The object's buffers keep a terminator: a full field loses its last byte.
    SetFieldText(line->label, sizeof line->label - 1, FieldText(r.label, sizeof r.label));
    line->fontHeight = r.fontHeight;
    line->fontStyle = r.fontStyle;
    SetFieldText(line->fontFace, sizeof line->fontFace - 1, FieldText(r.fontFace, sizeof r.fontFace));
  }
  if (r.kind == 1 || r.kind == 2) line->points[2].x = line->points[2].y = -1;
  const int anchors = line->anchorCount;
  for (int i = 0; i < anchors; ++i) {
    line->anchors[i].time = r.times[i];
    line->anchors[i].value = r.values[i];
    line->anchors[i].state = 1;
  }
  return line;
}

bool ParseLineStore(std::string_view file, std::vector<LKEEPER> &records) {
  std::string_view bytes;
  const bool ok = ParseStoreFile(file, kLineStoreMagic, sizeof(LKEEPER), bytes) == StoreFileState::kRead;
  // On failure bytes is empty, so the caller's vector is emptied rather than left with old
  // records.
  records = Records(bytes);
  return ok;
}

std::vector<LKEEPER> LoadStoredLines(const std::string &path) {
  std::string bytes;
  if (ReadStoreFile(path, kLineStoreMagic, sizeof(LKEEPER), bytes) != StoreFileState::kRead) return {};
  return Records(bytes);
}

bool ReplaceStoredLines(const std::string &path, const LineStoreKey &key, const std::vector<LKEEPER> &mine) {
  std::string bytes;
  const StoreFileState state = ReadStoreFile(path, kLineStoreMagic, sizeof(LKEEPER), bytes);
  // Going on would replace the other charts' records with this chart's alone.
  if (state == StoreFileState::kUnreadable) return false;
  std::vector<LKEEPER> records = Records(bytes);
  const size_t before = records.size();
  std::erase_if(records, [&](const LKEEPER &r) { return LineRecordMatches(r, key); });
  // With nothing to add, a write is needed only if a record was dropped. Of five stored with two
  // matching, an empty `mine` writes back three; with none matching, the file is not touched.
  if (mine.empty() && (state != StoreFileState::kRead || records.size() == before)) return true;
  records.insert(records.end(), mine.begin(), mine.end());
  return WriteStoreFile(path, kLineStoreMagic, sizeof(LKEEPER), Bytes(records));
}
