// Any bytes as the settings the quote lists read: "Setting.ini" with the
// column schemes "TableDef1".."TableDef15" and the quote list's own keys,
// read by the terminal's readers. Every scheme holds at most 128 columns,
// and the schemes written back at the close read back as they were.
//
// Input: the settings file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/win/Path.h"
#include "quotelists/ColumnSchemes.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// What a scheme shows: its columns, their widths and the fixed ones.
bool SameShown(const ColumnScheme &a, const ColumnScheme &b) {
  if (a.count != b.count || a.fixedColumns != b.fixedColumns || a.sortColumn != b.sortColumn) return false;
  const size_t n = static_cast<size_t>(a.count) * sizeof(int32_t);
  return std::memcmp(a.ids, b.ids, n) == 0 && std::memcmp(a.widths, b.widths, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  static const std::string shipped = cfg.GetCfgPath(0), user = cfg.GetUserPath(0);
  std::remove(platform::HostPath(user).c_str());
  fuzz::Write(platform::HostPath(shipped), data, size);

  ForgetColumnSchemes();
  LoadTableDefs(nullptr);
  ColumnScheme first[kColumnSchemeCount];
  std::memcpy(first, ColumnSchemeStore(), sizeof first);
  for (const ColumnScheme &scheme : first) Check(scheme.count >= 0 && scheme.count <= kMaxSchemeColumns);
  // The quote list's own settings go through the same readers.
  cfg.ReadInt(4, "Parameter", "InvertDisplay", 0);
  cfg.ReadString(4, "Parameter", "SysBlocks", "");
  cfg.ReadInt(3, "UI", "BSZoom2", 0);
  cfg.ReadInt(3, "UI", "SelectedRowParam", 1);

  SaveTableDefs();
  ForgetColumnSchemes();
  LoadTableDefs(nullptr);
  for (int n = 0; n < kColumnSchemeCount; ++n) Check(SameShown(first[n], ColumnSchemeStore()[n]));
  return 0;
}
