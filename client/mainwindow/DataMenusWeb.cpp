// The six web slots: their entries from [WEB] of "usersetting.ini", the
// direct link of a slot and the mobile-service entry of the sixth.
#include <cstdio>

#include "foundation/ConfigureMgr.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/TMFrame.h"
#include "platform/win/windows.h"

namespace {

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// Both prefixes are compared from the first character and in lower case, so any other scheme or
// spelling is refused before the shell sees it. ShellExecuteA reports success as a value above 32.
bool DefaultOpener(const std::string &link) {
  if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) return false;
  return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

WebLinkOpener opener = DefaultOpener;

std::string ReadCut(const char *section, const char *key, size_t max) {
  std::string value = Cfg().ReadString(7, section, key, "");
  if (value.size() > max) value.resize(max);
  return value;
}

// Prefix "Web", slot 2 and entry 3 give "Web23". The prefix is cut at 40 characters, so even two
// 11-character numbers (62 in all) leave room for the NUL in 64 bytes.
std::string EntryKey(const char *prefix, int slot, int entry) {
  char key[64];
  std::snprintf(key, sizeof key, "%.40s%d%d", prefix, slot, entry);
  return key;
}

}  // namespace

// Null brings back the default, so the pointer is never null and OpenWebLink can call it
// unchecked.
void SetWebLinkOpener(WebLinkOpener o) { opener = o ? o : DefaultOpener; }
bool OpenWebLink(const std::string &link) { return opener(link); }

std::string OnlineServiceProgram() {
  std::string program = Cfg().ReadString(7, "Parameter", "OnlineSrvApp", "..\\Helpdock.exe");
  if (program.size() > 259) program.resize(259);
  return program;
}

// The slot is found by comparing item pointers and counts from 1, with 0 meaning none. Entries are
// appended to whatever the item already holds.
void TMFrame::BuildWebMenu(const char *prefix, TMenuItem *item, bool) {
  int slot = 0;
  for (int s = 0; s < 6; ++s)
    if (WebMenus[s] == item) slot = s + 1;
  if (!slot) return;  // entries get no second level
  // Entries must be numbered from 1 without a gap: the first empty value ends the list, and later
  // ones are not read.
  for (int n = 1;; ++n) {
    const std::string value = ReadCut("WEB", EntryKey(prefix, slot, n).c_str(), 255);
    if (value.empty()) break;
    TMenuItem *entry = new TMenuItem(this);
    // The value is the caption, a colon and the link. Without a colon the whole value becomes the
    // caption, and WebClick then opens nothing.
    entry->Caption = value.substr(0, value.find(':'));
    entry->Tag = n - 1;
    entry->OnClick = [this](TObject *s) { WebClick(s); };
    item->Add(entry);
  }
}

void TMFrame::WebClick(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (!item) return;
  int slot = 0;
  for (int s = 0; s < 6; ++s)
    if (WebMenus[s] == item->Parent()) slot = s + 1;
  if (!slot) return;
  // The value is read again, with a limit of 511 bytes instead of 255, because the link is needed
  // here and not just the caption. Splitting at the first colon leaves the colon of the link's
  // scheme in the link.
  const std::string value = ReadCut("WEB", EntryKey("Web", slot, item->Tag + 1).c_str(), 511);
  const size_t colon = value.find(':');
  if (colon == std::string::npos) return;
  if (!OpenWebLink(value.substr(colon + 1)))
    MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

void TMFrame::WebSlotClick(int slot) {
  if (slot < 1 || slot > 6) return;
  char key[16];
  std::snprintf(key, sizeof key, "Wap%d", slot);
  const std::string link = Cfg().ReadString(7, "Web", key, "");
  if (link.empty()) return;
  // A slot with a direct link drops its entries; without such a link they stay as they are.
  WebMenus[slot - 1]->Clear();
  if (!OpenWebLink(link)) MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

// Its own link, [Web] Wap; no other slot is touched.
void TMFrame::MobileServiceClick(TObject *) {
  const std::string link = Cfg().ReadString(7, "Web", "Wap", "");
  if (link.empty()) return;
  if (!OpenWebLink(link)) MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}
