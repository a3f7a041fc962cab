// Any bytes as a store file of a settlement statement: one that restores
// gives exactly the length its word names; one that is refused leaves the
// work file empty and is moved aside whole, never over an earlier copy.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"
#include "tradelists/SettleStore.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_statementstore: the check of line %d failed\n", line);
  std::abort();
}

using platform::testing::TempDir;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  const std::string image(reinterpret_cast<const char *>(data), size);
  std::remove("20240603.bad");
  fuzz::Write("20240603.bad2", "an earlier copy");
  fuzz::Write("20240603", image);
  fuzz::Write("temp", "old");
  const StoreRead read = ExpandStatementCache("20240603", "temp");
  const std::string restored = TempDir::Read("temp");
  if (read == StoreRead::kRestored) {
    if (size == 0) {
      Check(restored.empty());
    } else {
      Check(size > 4);
      const uint32_t length = static_cast<uint8_t>(image[0]) | static_cast<uint8_t>(image[1]) << 8 |
                              static_cast<uint8_t>(image[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(image[3])) << 24;
      Check(restored.size() == length);
      // Stored again, it restores to the same statement.
      std::string again;
      Check(ExpandStatementImage(StatementStoreImage(restored), again) && again == restored);
    }
    return 0;
  }
  Check(read == StoreRead::kDamaged);
  Check(restored.empty());
  Check(SetAsideStoreFile("20240603") == "20240603.bad");
  Check(!TempDir::Exists("20240603"));
  Check(TempDir::Read("20240603.bad") == image);
  Check(TempDir::Read("20240603.bad2") == "an earlier copy");
  return 0;
}
