// The manager's export files: "导入(&I)" and "导出(&O)".
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/WipeText.h"
#include "indicators/IndexEditRules.h"
#include "indicators/IndexExportFile.h"
#include "indicators/IndexPassword.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginHost.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinMessageBox.h"
#include "views/IndexPasswordPrompt.h"
#include "views/TIndexManagerDlg.h"
#include "views/TInputTextDlg.h"

namespace {

constexpr char kFilter[] = "指标导出文件(*.vio)\0*.vio\0";

// Cancelling, a dialog error and a name too long for the MAX_PATH buffer all return false and
// leave path as it was, so the callers simply stop.
bool AskFileName(HWND owner, bool save, std::string &path) {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = ".\\";
  ofn.lpstrTitle = save ? "指标导出" : "指标导入";
  // The save flags hold no overwrite prompt: O1Click asks that itself once the extension is
  // settled.
  ofn.Flags = OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_EXPLORER |
              (save ? OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY : OFN_FILEMUSTEXIST);
  if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return false;
  path = file;
  return true;
}

// Case is ignored, so "A.VIO" passes. The size test comes first because a name under four
// characters would put the pointer before its start.
bool EndsInVio(const std::string &path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".vio") == 0;
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The whole file is read and decoded before the library is touched, so a failure in either step
// changes nothing. Records are then merged one at a time; cancelling stops the loop but keeps what
// earlier records changed.
void TIndexManagerDlg::I1Click(TObject *) {
  std::string path;
  if (!AskFileName(Handle(), false, path)) return;
  std::string bytes;
  std::vector<IndexImportRecord> records;
  int skipped = 0;
  if (!platform::ReadWholeFile(platform::HostPath(path), bytes)) {
    MessageBoxA(Handle(), "导入时出现错误，无法读取文件。  ", "错误", MB_ICONERROR);
    return;
  }
  switch (ReadIndexExport(bytes, records, skipped)) {
    case IndexImportStatus::kNotDeciphered:
      MessageBoxA(Handle(), "导入时出现错误，可能是文件格式不正确。  ", "错误", MB_ICONERROR);
      return;
    case IndexImportStatus::kBadFormat:
      MessageBoxA(Handle(), "指标导出文件格式不正确。  ", "错误", MB_ICONERROR);
      return;
    case IndexImportStatus::kTooNew:
      MessageBoxA(Handle(), "指标导出文件版本太新，无法识别。请下载使用最新版本的行情软件。  ", "错误",
                  MB_ICONERROR);
      return;
    case IndexImportStatus::kRead:
      break;
  }
  int count = 0;
  for (IndexImportRecord &r : records)
    if (!ImportRecord(r.group, *r.index, count)) break;
  char text[160];
  int n = std::snprintf(text, sizeof text, "共导入 %d 个指标。  ", count);
  // n is the length of the first sentence, so the second overwrites its terminating zero and is
  // limited to the rest of the buffer.
  if (skipped > 0) std::snprintf(text + n, sizeof text - n, "\r\n另有 %d 个指标的公式有误，未导入。  ", skipped);
  MessageBoxA(Handle(), text, "导入完毕", MB_ICONINFORMATION);
  if (records.empty()) return;
  // Depends on there being records, not on count: ImportRecord can create a group and still import
  // no indicator, and that is a change too.
  Modified = true;
  FillLists();
  TabControl1Change(nullptr);
}

// A record that is declined or refused returns true without raising count, so the import moves on
// to the next one.
bool TIndexManagerDlg::ImportRecord(const std::string &groupName, CVxIndex &record, int &count) {
  // The shipped system file takes what carries flag 8.
  if (!IsIndexAdministrator()) record.flags &= ~kIndexSystem;
  // The group is created before the duplicate check, so it can end up empty when the indicator
  // already exists in another group.
  const std::string group = groupName.empty() ? "其它" : groupName;
  if (!IndexManager.FindGroup(group.c_str())) {
    CVxIndexManager::Group made;
    made.name = group;
    IndexManager.AddGroup(std::move(made));
  }
  CVxIndex *existing = IndexManager.FindIndex(record.name);
  if (!existing) {
    auto *index = new CVxIndex;
    // The library gets an object of its own, filled from the record, which stays with the import
    // list.
    index->Assign(record);
    IndexManager.AddIndex(IndexManager.FindGroup(group.c_str())->name.c_str(), index);
    ++count;
    return true;
  }
  // What the manager itself never changes, an import does not overwrite.
  if (IsFixedIndex(existing->name) || IsUndeletableIndex(existing->name)) return true;
  char text[96];
  std::snprintf(text, sizeof text, "指标 %.15s 已存在，是否覆盖？  ", existing->name);
  const int answer = MessageBoxA(Handle(), text, "确认", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  // The password asked for is that of the indicator about to be lost, not one from the file.
  // Failing it skips this record only.
  if ((existing->flags & kIndexPassword) && !AskIndexPassword(this, existing->password)) return true;
  // Assigned in place, so pointers to the indicator stay valid. The record's group is not applied
  // here: only new indicators are filed by it.
  existing->Assign(record);
  ++count;
  return true;
}

// A shown list takes precedence; otherwise the tree's selection counts, either one indicator or a
// whole group.
std::vector<std::pair<std::string, std::vector<CVxIndex *>>> TIndexManagerDlg::ExportSelection() {
  std::vector<std::pair<std::string, std::vector<CVxIndex *>>> out;
  if (TListBox *list = ShownList()) {
    std::vector<const void *> chosen;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Selected(i)) chosen.push_back(list->Items()->Objects(i));
    // Walking the library rather than the selection gives library order: with a, b, c in a group
    // and c and a selected, the result is a, c. Groups without a selected indicator are left out.
    for (const CVxIndexManager::Group &g : IndexManager.Groups()) {
      std::vector<CVxIndex *> in;
      for (CVxIndex *index : g.indexes)
        if (std::find(chosen.begin(), chosen.end(), index) != chosen.end()) in.push_back(index);
      if (!in.empty()) out.emplace_back(g.name, std::move(in));
    }
    return out;
  }
  TTreeNode *node = TreeView1->Selected();
  if (!node) return out;
  // The topmost ancestor is the group node, and its text must equal the group's name for the
  // lookup to succeed. Below it, Data holds the indicator.
  TTreeNode *root = node;
  while (root->Parent()) root = root->Parent();
  const CVxIndexManager::Group *g = IndexManager.FindGroup(root->Text().c_str());
  if (!g) return out;
  if (node != root) out.push_back({g->name, {static_cast<CVxIndex *>(node->Data)}});
  else out.push_back({g->name, g->indexes});
  return out;
}

void TIndexManagerDlg::O1Click(TObject *) {
  const bool tree = !ShownList();
  if (tree ? !TreeView1->Selected() : ShownList()->SelCount() <= 0) {
    MessageBoxA(Handle(), tree ? "请先选中要导出的分组或指标。  " : "请先选中要导出的指标。  ", "提示",
                MB_ICONINFORMATION);
    return;
  }
  std::string path;
  // Answering no to the overwrite question opens the file dialog again; only cancelling that
  // dialog ends the export.
  for (;;) {
    if (!AskFileName(Handle(), true, path)) return;
    // Added before the existence test, so that the name tested is the one written: "a.txt" becomes
    // "a.txt.vio".
    if (!EndsInVio(path)) path += ".vio";
    if (!Exists(path)) break;
    char text[400];
    std::snprintf(text, sizeof text, "文件 %.300s 已存在，覆盖吗？  ", path.c_str());
    if (MessageBoxA(Handle(), text, "确认", MB_YESNO | MB_ICONQUESTION) == IDYES) break;
  }
  IndexExportWriter writer;
  TInputTextDlg prompt(this);
  // A password kept for the following indicators while the box is checked. It is tried first, and
  // one it does not open is asked for separately.
  std::string remembered;
  for (const auto &[group, indexes] : ExportSelection()) {
    writer.Group(group);
    for (const CVxIndex *index : indexes) {
      std::string typed;
      if (index->flags & kIndexPassword) {
        if (remembered.empty() || !CheckIndexPassword(index->password, remembered)) {
          char text[96];
          std::snprintf(text, sizeof text, "请输入指标 %.15s 的密码:", index->name);
          prompt.Setup("输入密码", text, "所有加密指标均使用此密码", TInputTextDlg::kPassword, 31);
          // Wrong passwords are wiped and asked for again without limit. The loop ends on a match
          // or a cancel, which the test after it tells apart; a cancel leaves out this indicator
          // alone.
          for (;;) {
            prompt.ModalResult = mrNone;
            if (ShowModalFlagged(&prompt) != mrOk) break;
            typed = prompt.Edit1->Text();
            prompt.WipeText();
            if (CheckIndexPassword(index->password, typed)) break;
            WipeString(typed);
          }
          if (typed.empty() || !CheckIndexPassword(index->password, typed)) continue;  // cancelled
          if (prompt.CheckBox1->Checked()) {
            // Wiped before the assignment, since assigning may move the text to a new buffer and
            // leave the old password in freed memory.
            WipeString(remembered);
            remembered = typed;
          }
        } else {
          typed = remembered;
        }
      }
      writer.Index(*index, typed);
      WipeString(typed);
    }
  }
  WipeString(remembered);
  if (writer.Count() == 0) {
    DeleteFileA(path.c_str());
    MessageBoxA(Handle(), "没有导出任何指标。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  // An empty result counts as failure, just like a failed write, so no empty file replaces an
  // existing one.
  const std::string file = writer.Enciphered();
  if (file.empty() || !platform::WriteFileAtomic(platform::HostPath(path), file)) {
    MessageBoxA(Handle(), "导出指标时出现错误：写入文件失败。  ", "错误", MB_ICONERROR);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "共导出 %d 个指标。  ", writer.Count());
  MessageBoxA(Handle(), text, "提示", MB_ICONINFORMATION);
}
