// Any bytes as a plain indicator library file, read as the system or the
// user file: whatever loads is written to both files, and those read again
// give the same two files, byte for byte (records that do not compile and
// the rest of a damaged file included).
//
// With bit 2 of the first byte the bytes are a plain indicator export file
// instead: what is read is written again and reads back as the same
// records.
//
// Input: a byte choosing the file it is read as, then the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "indicators/IndexExportFile.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/VxIndexManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const auto kind = data[0] & 1 ? kUserIndexFile : kSystemIndexFile;
  const std::string plain(reinterpret_cast<const char *>(data + 1), size - 1);
  if (data[0] & 2) {
    std::vector<IndexImportRecord> records, again;
    int skipped = 0;
    if (ReadIndexExportPlain(plain, records, skipped) != IndexImportStatus::kRead) return 0;
    IndexExportWriter writer;
    for (const IndexImportRecord &r : records) {
      writer.Group(r.group);
      writer.Index(*r.index, "");
    }
    if (ReadIndexExportPlain(writer.Plain(), again, skipped) != IndexImportStatus::kRead) std::abort();
    if (again.size() != records.size() || skipped != 0) std::abort();
    for (size_t i = 0; i < records.size(); ++i)
      if (again[i].group != records[i].group || again[i].index->formula != records[i].index->formula) std::abort();
    return 0;
  }
  int notCompiled = 0;
  CVxIndexManager first;
  if (ReadIndexLibrary(plain, first, kind, notCompiled) == IndexFileRead::kBadHeader) return 0;
  const std::string system = WriteIndexLibrary(first, kSystemIndexFile), user = WriteIndexLibrary(first, kUserIndexFile);
  CVxIndexManager again;
  if (ReadIndexLibrary(system, again, kSystemIndexFile, notCompiled) == IndexFileRead::kBadHeader) std::abort();
  if (ReadIndexLibrary(user, again, kUserIndexFile, notCompiled) == IndexFileRead::kBadHeader) std::abort();
  if (WriteIndexLibrary(again, kSystemIndexFile) != system) std::abort();
  if (WriteIndexLibrary(again, kUserIndexFile) != user) std::abort();
  return 0;
}
