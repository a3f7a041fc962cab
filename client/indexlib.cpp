// vexon-indexlib: writes the shipped system library "VxIndexS.dat" from its
// readable source (client/indicators/system/VxIndexS.txt), at build time.
//
//   vexon-indexlib <source, UTF-8> <enciphered library file>
#include <cstdio>
#include <string>

#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexLibrarySource.h"
#include "indicators/VxIndexManager.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Encoding.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vexon-indexlib <source> <library file>\n");
    return 2;
  }
  std::string source;
  if (!platform::ReadWholeFile(argv[1], source)) {
    std::fprintf(stderr, "vexon-indexlib: cannot read %s\n", argv[1]);
    return 1;
  }
  CVxIndexManager library;
  std::string error;
  if (!ReadIndexLibrarySource(platform::Utf8ToGbk(source), library, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], platform::GbkToUtf8(error).c_str());
    return 1;
  }
  const std::string plain = WriteIndexLibrary(library, kSystemIndexFile);
  if (!platform::WriteFileAtomic(argv[2], CDesEnc(kIndexLibraryKey).Encrypt(plain))) {
    std::fprintf(stderr, "vexon-indexlib: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
