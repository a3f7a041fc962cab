/*
 * Turns a library into one flat byte string and parses such a string back into a library. The
 * fields carry no tags, so PutRecord and ReadRecord must go through them in the same order and
 * sizes. Reading moves one cursor, held in Reader, and each read is checked against the bytes
 * left. What cannot be used is stored as raw bytes, either in the group's `kept` list or as the
 * library's damaged tail, and WriteIndexLibrary puts both back, so loading and saving loses no
 * record that failed to compile.
 */
#include "indicators/IndexLibraryFile.h"

#include <cstring>
#include <memory>

#include "foundation/ConfigureMgr.h"
#include "indicators/FormulaCompiler.h"
#include "indicators/VxIndexManager.h"

namespace {

constexpr char kMagic[7] = {'V', 'x', 'I', 'n', 'd', 'e', 'x'};
// Seven magic bytes and the four of the version.
constexpr size_t kHeaderSize = 11;
constexpr size_t kGroupNameSize = 32;
// Five doubles take 40 of the 72 bytes, which leaves 32 for the name. PutRecord writes `sizeof
// p.name` instead, so the two must agree.
constexpr size_t kParamSize = 72;
constexpr size_t kDescriptionMax = 511;

// Low byte first: 0x01020304 goes out as 04 03 02 01, and Reader::U32 rebuilds it from the last
// byte down.
void PutU32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The eight bytes go out as they lie in memory, so unlike PutU32 the byte order is the machine's.
void PutDouble(std::string &out, double v) {
  char b[8];
  std::memcpy(b, &v, sizeof b);
  out.append(b, sizeof b);
}

// The text up to its first NUL, at most `size - 1` bytes, padded to `size`.
void PutField(std::string &out, const char *text, size_t size) {
  const size_t n = strnlen(text, size - 1);
  out.append(text, n);
  out.append(size - n, '\0');
}

void PutText(std::string &out, const std::string &text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out += text;
}

void PutRecord(std::string &out, const CVxIndex &ix) {
  // The marker that ReadIndexLibrary tests before each record; a 0 in its place ends the group.
  out.push_back(1);
  PutField(out, ix.name, sizeof ix.name);
  PutField(out, ix.password, sizeof ix.password);
  PutText(out, ix.description.substr(0, kDescriptionMax));
  // A count outside the array is clamped, so -1 writes no parameters and the loop stays within
  // `params`.
  const uint32_t count = ix.paramCount < 0 ? 0 : ix.paramCount > kIndexMaxParams ? kIndexMaxParams : ix.paramCount;
  PutU32(out, count);
  for (uint32_t i = 0; i < count; ++i) {
    const CVxIndexParam &p = ix.params[i];
    PutField(out, p.name, sizeof p.name);
    for (double v : {p.minimum, p.maximum, p.defaultValue, p.step, p.value}) PutDouble(out, v);
  }
  PutText(out, ix.formula);
  PutText(out, ix.help);
  PutU32(out, ix.flags);
}

// Reads from a plain file in memory; a read past its end fails.
struct Reader {
  std::string_view s;
  size_t at = kHeaderSize;

  bool Take(size_t n, std::string_view &out) {
    // Compared by subtraction, since `at + n` could wrap for a huge length from the file. This
    // needs `at` to be no greater than the size, which the header check ensures at the start and
    // Take preserves.
    if (n > s.size() - at) return false;
    out = s.substr(at, n);
    at += n;
    return true;
  }
  bool U32(uint32_t &v) {
    std::string_view b;
    if (!Take(4, b)) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
    return true;
  }
  bool Text(std::string &out) {
    uint32_t n = 0;
    std::string_view b;
    if (!U32(n) || !Take(n, b)) return false;
    out.assign(b);
    return true;
  }
};

// A fixed field: the bytes before its first NUL, the last byte always NUL.
template <size_t N>
void TakeField(char (&out)[N], std::string_view b) {
  std::memset(out, 0, N);
  std::memcpy(out, b.data(), strnlen(b.data(), N - 1));
}

std::string GroupName(std::string_view b) { return std::string(b.data(), strnlen(b.data(), kGroupNameSize - 1)); }

// After kNotCompiled the cursor stands at the end of the record and reading can go on; after
// kShort the next record's start is unknown and reading has to stop.
enum class Record { kCompiled, kNotCompiled, kShort };

// One record after its marker; `index` receives it when it compiles.
Record ReadRecord(Reader &r, CVxIndex *&index) {
  auto ix = std::make_unique<CVxIndex>();
  std::string_view b;
  if (!r.Take(sizeof ix->name, b)) return Record::kShort;
  TakeField(ix->name, b);
  if (!r.Take(sizeof ix->password, b)) return Record::kShort;
  TakeField(ix->password, b);
  if (!r.Text(ix->description)) return Record::kShort;
  ix->description.resize(strnlen(ix->description.c_str(), kDescriptionMax));
  uint32_t count = 0;
  // Dividing avoids an overflow of count times size: with 150 bytes left at most 2 parameters
  // pass. It also means the Take in the loop cannot fail, so its result is not tested.
  if (!r.U32(count) || count > (r.s.size() - r.at) / kParamSize) return Record::kShort;
  for (uint32_t i = 0; i < count; ++i) {
    r.Take(kParamSize, b);
    CVxIndexParam p{};
    TakeField(p.name, b.substr(0, sizeof p.name));
    double v[5];
    std::memcpy(v, b.data() + sizeof p.name, sizeof v);
    p.minimum = v[0], p.maximum = v[1], p.defaultValue = v[2], p.step = v[3], p.value = v[4];
    ix->AddParam(p);  // drops a name already there and a 17th
  }
  std::string formula, help;
  if (!r.Text(formula)) return Record::kShort;
  // A failure is only remembered here. The help and flags must still be read, or the caller would
  // keep a cut record and take the rest of it for the next marker.
  const bool compiled = CompileFormula(*ix, formula.c_str(), true);
  uint32_t flags = 0;
  if (!r.Text(help) || !r.U32(flags)) return Record::kShort;
  if (!compiled) return Record::kNotCompiled;
  ix->SetHelpText(help.c_str());
  // Whether every update recalculates in full is the compiler's finding.
  ix->flags = (flags & ~kIndexAlwaysFull) | (ix->flags & kIndexAlwaysFull);
  // Ownership passes to the caller; on the earlier returns the unique_ptr frees the indicator.
  index = ix.release();
  return Record::kCompiled;
}

}  // namespace

std::string IndexLibraryKey() {
  constexpr uint8_t kShippedSettings = 4;
  return ConfigureMgr::Instance()->ReadString(kShippedSettings, "Formula", "LibraryKey", "", 1);
}

std::string WriteIndexLibrary(const CVxIndexManager &library, IndexLibraryFileKind file) {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, 1);
  for (const CVxIndexManager::Group &g : library.Groups()) {
    PutField(out, g.name.c_str(), kGroupNameSize);
    for (const CVxIndex *ix : g.indexes)
      if (((ix->flags & kIndexSystem) != 0) == (file == kSystemIndexFile)) PutRecord(out, *ix);
    // These strings already begin with their marker byte. They come after the compiled records,
    // whatever their place was in the file read.
    for (const std::string &kept : g.kept[file]) out += kept;
    out.push_back(0);
  }
  // Has to come last, because nothing marks where the damaged bytes end.
  out += library.DamagedTail(file);
  return out;
}

IndexFileRead ReadIndexLibrary(std::string_view plain, CVxIndexManager &library, IndexLibraryFileKind file,
                               int &notCompiled) {
  if (plain.size() < kHeaderSize || std::memcmp(plain.data(), kMagic, sizeof kMagic) != 0) {
    return IndexFileRead::kBadHeader;
  }
  Reader r{plain};
  // Back from the default position to the version, which U32 then steps over to byte 11, the first
  // group.
  r.at = sizeof kMagic;
  uint32_t version = 0;
  if (!r.U32(version) || version != 1) return IndexFileRead::kBadHeader;
  while (r.at < plain.size()) {
    const size_t groupAt = r.at;
    std::string_view b;
    if (!r.Take(kGroupNameSize, b)) {
      // Fewer than 32 bytes are left, not even a whole group name, so they are kept just as they
      // are.
      library.SetDamagedTail(file, std::string(plain.substr(groupAt)));
      return IndexFileRead::kDamaged;
    }
    const std::string name = GroupName(b);
    // A name the library has already joins that group, so that no record
    // moves to another group when the files are read again.
    CVxIndexManager::Group *joined = library.FindGroup(name.c_str());
    CVxIndexManager::Group fresh;
    fresh.name = name;
    CVxIndexManager::Group &g = joined ? *joined : fresh;
    bool damaged = false;
    for (;;) {
      const size_t recordAt = r.at;
      if (!r.Take(1, b) || b[0] == 0) break;  // the file may end without the group's end mark
      CVxIndex *index = nullptr;
      // A marker other than 0 or 1 counts as damage, since the length of what follows is unknown.
      const Record got = b[0] == 1 ? ReadRecord(r, index) : Record::kShort;
      if (got == Record::kShort) {
        // Kept with its group's name, so that it is read back into that group.
        library.SetDamagedTail(file, std::string(plain.substr(groupAt, kGroupNameSize)) +
                                         std::string(plain.substr(recordAt)));
        damaged = true;
        break;
      }
      if (got == Record::kCompiled) {
        g.indexes.push_back(index);
      } else {
        ++notCompiled;
        // Cut from the marker up to the cursor, which is the whole record as WriteIndexLibrary
        // will append it.
        g.kept[file].emplace_back(plain.substr(recordAt, r.at - recordAt));
      }
    }
    // Done before the damage is reported, so that the records read ahead of the damage reach the
    // library.
    if (!joined) library.AddGroup(std::move(fresh));
    if (damaged) return IndexFileRead::kDamaged;
  }
  return IndexFileRead::kRead;
}
