/*
 * Builds and reads indicator export files in memory. A writer starts with the 12-byte header,
 * takes each group before its indicators, and enciphers the gathered bytes at the end. Reading
 * deciphers with the same key, checks the header, then walks the lead bytes, giving each indicator
 * the group read last.
 */
#include "indicators/IndexExportFile.h"

#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexPassword.h"

namespace {

constexpr char kMagic[8] = {'V', 'i', 'O', 'u', 't', 'p', 'r', 't'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kGroupNameSize = 32;

}  // namespace

std::string IndexExportKey() { return ConfigureMgr::Instance()->ReadString(4, "Parameter", "IndexExportKey", ""); }

IndexExportWriter::IndexExportWriter() {
  plain_.assign(kMagic, sizeof kMagic);
  plain_.append("\x01\x00\x00\x00", 4);
}

void IndexExportWriter::Group(const std::string &name) {
  plain_.push_back(0);
  // At most 31 bytes of the name are kept, so the 32-byte field ends in a zero; "ABC" is followed
  // by 29 zeros.
  const size_t n = std::min(name.size(), kGroupNameSize - 1);
  plain_.append(name, 0, n);
  plain_.append(kGroupNameSize - n, '\0');
}

void IndexExportWriter::Index(const CVxIndex &index, const std::string &typedPassword) {
  CVxIndex copy;
  copy.Assign(index);
  // Clearing first keeps the stored password's tail from following a shorter typed one into the
  // file.
  std::memset(copy.password, 0, sizeof copy.password);
  std::memcpy(copy.password, typedPassword.data(), std::min(typedPassword.size(), sizeof copy.password - 1));
  WriteIndexRecord(plain_, copy);
  std::memset(copy.password, 0, sizeof copy.password);
  ++count_;
}

std::string IndexExportWriter::Enciphered() const {
  const std::string key = IndexExportKey();
  return key.empty() ? std::string() : CDesEnc(key.c_str()).Encrypt(plain_);
}

IndexImportStatus ReadIndexExport(std::string_view enciphered, std::vector<IndexImportRecord> &records,
                                  int &skipped) {
  records.clear();
  skipped = 0;
  std::string plain;
  const std::string key = IndexExportKey();
  if (key.empty() || !CDesEnc(key.c_str()).Decrypt(enciphered, plain)) return IndexImportStatus::kNotDeciphered;
  return ReadIndexExportPlain(plain, records, skipped);
}

IndexImportStatus ReadIndexExportPlain(std::string_view plain, std::vector<IndexImportRecord> &records,
                                       int &skipped) {
  records.clear();
  skipped = 0;
  if (plain.size() < 8 || std::memcmp(plain.data(), kMagic, sizeof kMagic) != 0) return IndexImportStatus::kBadFormat;
  if (plain.size() < kHeaderSize) return IndexImportStatus::kBadFormat;
  // The magic matched, so another version is told apart from a foreign file.
  if (std::memcmp(plain.data() + 8, "\x01\x00\x00\x00", 4) != 0) return IndexImportStatus::kTooNew;
  size_t at = kHeaderSize;
  // The first lead byte must open a group.
  if (at >= plain.size() || plain[at] != 0) return IndexImportStatus::kRead;
  std::string group;
  while (at < plain.size()) {
    const char lead = plain[at++];
    if (lead == 0) {
      // A group name cut off by the end of the data stops the reading, and the records gathered so
      // far stand.
      if (plain.size() - at < kGroupNameSize) break;
      group.assign(plain.data() + at, strnlen(plain.data() + at, kGroupNameSize - 1));
      at += kGroupNameSize;
      continue;
    }
    if (lead != 1) break;
    std::unique_ptr<CVxIndex> index;
    const IndexRecordRead read = ReadIndexRecord(plain, at, index);
    if (read == IndexRecordRead::kShort) break;
    if (read == IndexRecordRead::kNotCompiled || !index || !index->name[0]) {
      // Going on here relies on ReadIndexRecord having moved `at` past the record, as the next
      // lead byte is read from there.
      ++skipped;
      continue;
    }
    HashIndexPassword(index->password);
    records.push_back({group, std::move(index)});
  }
  return IndexImportStatus::kRead;
}
