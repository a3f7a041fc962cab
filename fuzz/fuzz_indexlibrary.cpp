// Any bytes as a plain indicator library file, read as the system or the
// user file: whatever loads is written to both files, and those read again
// give the same two files, byte for byte (records that do not compile and
// the rest of a damaged file included).
//
// Input: a byte choosing the file it is read as, then the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "indicators/IndexLibraryFile.h"
#include "indicators/VxIndexManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const auto kind = data[0] & 1 ? kUserIndexFile : kSystemIndexFile;
  const std::string plain(reinterpret_cast<const char *>(data + 1), size - 1);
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
