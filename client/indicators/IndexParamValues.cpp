// "iparam.dat" in the user folder: version 1, then records of 2,064 bytes,
// an indicator's name (16 bytes) and 16 rows of 16 doubles, row i holding
// parameter i, column s its value for the chart period s.
#include <strings.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

namespace {

constexpr size_t kRecordSize = 2064;
constexpr size_t kNameSize = 16;
constexpr int kSlots = 16;

std::string ParamFile() { return platform::HostPath(std::string(UserPath) + "iparam.dat"); }

bool VersionOne(const std::string &bytes) {
  int32_t version = 0;
  if (bytes.size() < 4) return false;
  std::memcpy(&version, bytes.data(), 4);
  return version == 1;
}

// The offset of the first whole record of that name (case ignored), or 0.
size_t FindRecord(const std::string &bytes, const char *name) {
  for (size_t at = 4; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    char stored[kNameSize + 1] = {};
    std::memcpy(stored, bytes.data() + at, kNameSize);
    if (strncasecmp(stored, name, kNameSize) == 0) return at;
  }
  return 0;
}

size_t Cell(int row, int slot) { return kNameSize + (static_cast<size_t>(row) * kSlots + slot) * sizeof(double); }

double CellValue(const std::string &bytes, size_t record, int row, int slot) {
  double v;
  std::memcpy(&v, bytes.data() + record + Cell(row, slot), sizeof v);
  return v;
}

void SetCell(std::string &bytes, size_t record, int row, int slot, double v) {
  std::memcpy(&bytes[record + Cell(row, slot)], &v, sizeof v);
}

// The library's value of parameter i of the indicator of that name, or the
// indicator's own when the library has none.
double LibraryValue(const CVxIndex &ix, int i) {
  const CVxIndex *library = IndexManager.FindIndex(ix.name);
  const CVxIndexParam *p = library ? library->GetParam(i) : nullptr;
  return p ? p->value : ix.params[i].value;
}

bool Exists(const std::string &path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

int Count(const CVxIndex &ix) { return ix.paramCount < kIndexMaxParams ? ix.paramCount : kIndexMaxParams; }

void LoadOwn(CVxIndex &ix, int slot) {
  if (!ix.name[0] || ix.paramCount <= 0) return;
  std::string bytes;
  // Without a file of the right version the library's values hold; a
  // damaged file stays as it is until a save replaces it whole.
  if (!platform::ReadWholeFile(ParamFile(), bytes) || !VersionOne(bytes)) {
    for (int i = 0; i < Count(ix); ++i) ix.params[i].value = LibraryValue(ix, i);
    return;
  }
  const size_t record = FindRecord(bytes, ix.name);
  if (!record) return;
  for (int i = 0; i < Count(ix); ++i) {
    CVxIndexParam &p = ix.params[i];
    double v = CellValue(bytes, record, i, slot);
    if (!std::isfinite(v)) {
      v = p.defaultValue;
    } else if (v > p.maximum) {
      v = p.maximum;
    } else if (!(v >= p.minimum)) {
      v = p.minimum;
    }
    p.value = v;
  }
}

}  // namespace

void CVxIndex::LoadParamValues(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  // The chain behind first, without recursing along it.
  std::vector<CVxIndex *> chain;
  for (CVxIndex *i = this; i; i = i->next) chain.push_back(i);
  for (auto i = chain.rbegin(); i != chain.rend(); ++i) LoadOwn(**i, slot);
}

void CVxIndex::SaveParamValues(int slot) {
  if (!name[0] || paramCount <= 0 || slot < 0 || slot >= kSlots) return;
  std::string record(kRecordSize, '\0');
  std::memcpy(&record[0], name, strnlen(name, kNameSize - 1));
  for (int i = 0; i < Count(*this); ++i)
    for (int s = 0; s < kSlots; ++s) SetCell(record, 0, i, s, slot == 0 || s == slot ? params[i].value : LibraryValue(*this, i));

  const std::string path = ParamFile();
  std::string bytes;
  // A file that is there but cannot be read is never written over.
  if (!platform::ReadWholeFile(path, bytes) && Exists(path)) return;
  if (!VersionOne(bytes)) {
    const int32_t version = 1;
    bytes.assign(reinterpret_cast<const char *>(&version), 4);
  }
  if (const size_t at = FindRecord(bytes, name)) {
    if (slot == 0) {
      bytes.replace(at, kRecordSize, record);
    } else {
      for (int i = 0; i < Count(*this); ++i) SetCell(bytes, at, i, slot, params[i].value);
    }
  } else {
    // After the last whole record; a cut one at the end goes.
    bytes.resize(4 + (bytes.size() - 4) / kRecordSize * kRecordSize);
    bytes += record;
  }
  platform::WriteFileAtomic(path, bytes);
}
