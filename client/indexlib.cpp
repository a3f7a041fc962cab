// vexon-indexlib: writes the shipped system library "VxIndexS.dat" from its
// readable source (client/indicators/system/VxIndexS.txt), at build time,
// enciphered with the key of the installation's settings ([Formula]
// LibraryKey, client/indicators/system/Setting.ini).
//
//   vexon-indexlib <source, UTF-8> <enciphered library file> <settings file>
#include <cstdio>
#include <string>

#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexLibrarySource.h"
#include "indicators/VxIndexManager.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinProfile.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vexon-indexlib <source> <library file> <settings file>\n");
    return 2;
  }
  char key[64] = {};
  if (GetPrivateProfileStringA("Formula", "LibraryKey", "", key, sizeof key, argv[3]) == 0) {
    std::fprintf(stderr, "vexon-indexlib: %s holds no [Formula] LibraryKey\n", argv[3]);
    return 1;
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
  if (!platform::WriteFileAtomic(argv[2], CDesEnc(key).Encrypt(plain))) {
    std::fprintf(stderr, "vexon-indexlib: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
