#include "views/PageSession.h"

#include "foundation/UserPath.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageIndex.h"

namespace {

constexpr size_t kLastPageSize = 260;

std::string LastPageFile() { return std::string(UserPath) + "LP3.DAT"; }

void ShowBox(const char *text, const char *caption, UINT icon) {
  MessageBoxA(nullptr, text, caption, icon | MB_TOPMOST);
}

bool Exists(const std::string &path) {
  std::string bytes;
  return platform::ReadWholeFile(platform::HostPath(path), bytes);
}

}  // namespace

std::string ReadLastPage() {
  std::string bytes;
  if (!platform::ReadWholeFile(platform::HostPath(LastPageFile()), bytes) || bytes.size() < kLastPageSize) return "";
  const std::string path = FieldText(bytes.data(), kLastPageSize);
  // A path that fills the field without its zero was cut: it names no page.
  return path.size() < kLastPageSize ? path : "";
}

bool WriteLastPage(const std::string &path) {
  std::string bytes(kLastPageSize, '\0');
  path.copy(bytes.data(), kLastPageSize - 1);
  return platform::WriteFileAtomic(platform::HostPath(LastPageFile()), bytes);
}

PageSession::PageSession(PageHost &host, int mode, const std::string &path, RecordContext &context)
    : host_(host), context_(context), mode_(mode), path_(mode == kPageDefault ? "Default" : path) {}

void PageSession::Create() {
  if (mode_ == kPageEmptyPane) {
    auto node = std::make_unique<PaneNode>();
    node->side = 1;
    node->ratio = 1.0f;
    node->pane = std::make_unique<PaneRecords>(context_);
    node->pane->attr.kind = kViewEmpty;
    host_.ShowPaneTree(std::move(node));
    return;
  }
  if (mode_ == kPageDefault) {
    LoadPage(kDefaultPageFile);
    return;
  }
  std::string path = path_.empty() ? ReadLastPage() : path_;
  if (path.empty() || !Exists(path)) path = kDefaultPageFile;
  LoadPage(path);
}

void PageSession::LoadPage(const std::string &path) {
  path_ = path;
  std::unique_ptr<PaneNode> tree;
  // A damaged page is kept as it is: it may be a shipped one, or one that a
  // newer version wrote.
  if (ReadPageFile(path, context_, tree) != PageRead::kOk) {
    path_ = "Default";
    tree = DefaultPageTree(context_);
  }
  host_.ShowPaneTree(std::move(tree));
}

void PageSession::OpenPage(const std::string &path, int openMode, bool autoSave) {
  if (openMode != 1 && autoSave) SavePage(kSaveAutomatic);
  mode_ = openMode == 2 ? kPageDefault : kPageFromFile;
  path_ = openMode == 2 ? "Default" : path;
  Create();
}

void PageSession::SavePage(int saveMode) {
  if (saveMode != kSaveAsNew && !path_.empty()) {
    if (!IsDefaultPagePath(path_) && !IsSystemPagePath(path_)) SaveInPlace();
    return;
  }
  if (saveMode == kSaveAutomatic) return;
  SaveAsNew();
}

void PageSession::SaveInPlace() {
  // Pages are only ever written where the program creates them; a path read
  // from a file names no other place to write.
  if (!IsUserPagePath(path_)) return;
  std::unique_ptr<PaneNode> tree = host_.CollectPaneTree();
  if (!tree) return;
  const std::string host = platform::HostPath(path_);
  char name[64] = {};
  std::string old;
  if (platform::ReadWholeFile(host, old) && old.size() >= 8 + sizeof name) old.copy(name, sizeof name, 8);
  // Replaced whole: no tail of a longer page stays, and a save cut short
  // leaves the old page.
  platform::WriteFileAtomic(host, PageFileBytes(name, PageBody(*tree, context_)));
}

void PageSession::SaveAsNew() {
  CPageData chosen{};
  if (!host_.AskPageName(chosen) || chosen.path[0] != '\0') return;
  int number = -1;
  if (Pages().count < kMaxPages)
    for (int i = 0; i < kMaxPageNumber && number < 0; ++i)
      if (!Exists(UserPagePath(i))) number = i;
  if (number < 0) {
    ShowBox("页面文件的数目已经达到上限，无法创建新页面。  ", "提示", MB_ICONHAND);
    return;
  }
  std::unique_ptr<PaneNode> tree = host_.CollectPaneTree();
  const std::string path = UserPagePath(number);
  // The file first: a page that could not be written is listed nowhere.
  if (!tree ||
      !platform::WriteFileAtomic(platform::HostPath(path), PageFileBytes(chosen.name, PageBody(*tree, context_)))) {
    ShowBox("无法创建页面文件，页面没有保存。  ", "错误", MB_ICONHAND);
    return;
  }
  PageTable &table = Pages();
  CPageData &entry = table.entries[table.count++];
  entry = chosen;
  SetFieldText(entry.path, sizeof entry.path, path);
  SavePageIndex();
  WriteLastPage(path);
  path_ = path;
  LoadPageIndex();
  host_.BuildPagesMenu(FindPage(path) + 1);
}
