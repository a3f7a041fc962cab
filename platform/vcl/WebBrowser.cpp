/*
 * Remembers where a control was sent and draws it as two lines, title above address. Navigate sets
 * the address, the posted flag and the title together, then asks for a repaint; Paint and
 * OpenInSystemBrowser work from those fields later. IsWeb steers all three: whether a title is
 * read from disk, whether the address is underlined and whether the shell may be called.
 */
#include "platform/vcl/WebBrowser.h"

#include <fstream>

#include "platform/win/Path.h"
#include "platform/win/WinProcess.h"

namespace {

// Only `s` is folded to lower case, so `prefix` must be given in lower case.
bool StartsNoCase(const std::string &s, const char *prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool IsWeb(const std::string &url) {
  return (StartsNoCase(url, "http://") && url.size() > 7) || (StartsNoCase(url, "https://") && url.size() > 8);
}

// The text between <title> and </title> in the first part of a local page.
std::string LocalTitle(std::string path) {
  if (StartsNoCase(path, "file:///")) path = path.substr(8);
  else if (StartsNoCase(path, "file:")) path = path.substr(5);
  std::ifstream in(platform::HostPath(path), std::ios::binary);
  if (!in) return {};
  std::string head(65536, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A page shorter than the buffer ends the read early, so gcount gives the real length.
  head.resize(static_cast<size_t>(in.gcount()));
  std::string lower = head;
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const size_t open = lower.find("<title>");
  if (open == std::string::npos) return {};
  const size_t close = lower.find("</title>", open + 7);
  if (close == std::string::npos) return {};
  // Positions found in the lowered copy fit `head`, as folding ASCII letters keeps the length; the
  // title keeps its own case.
  return head.substr(open + 7, close - open - 7);
}

TCppWebBrowser::NavigationRecorder g_recorder = nullptr;

}  // namespace

void TCppWebBrowser::SetNavigationRecorder(NavigationRecorder recorder) { g_recorder = recorder; }

TCppWebBrowser::TCppWebBrowser(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 300;
  height_ = 150;
  SetColor(clWindow);
}

void TCppWebBrowser::Navigate(const std::string &url, const std::string &postData, const std::string &headers) {
  if (g_recorder) g_recorder(url, postData, headers);
  url_ = url;
  posted_ = !postData.empty();
  title_ = IsWeb(url) ? std::string() : LocalTitle(url);
  if (title_.empty()) title_ = url;
  Invalidate();
}

bool TCppWebBrowser::OpenInSystemBrowser() {
  if (!IsWeb(url_)) return false;
  HWND owner = HandleAllocated() ? Handle() : nullptr;
  // ShellExecute reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", url_.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

void TCppWebBrowser::Click() {
  TCustomControl::Click();
  OpenInSystemBrowser();
}

void TCppWebBrowser::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetStyle(bsClear);
  const int line = canvas_.TextHeight("A") + 4;
  canvas_.TextRect(client, 4, 4, title_);
  canvas_.Font()->SetColor(clBlue);
  canvas_.Font()->SetStyle(IsWeb(url_) ? fsUnderline : 0);
  canvas_.TextRect(client, 4, 4 + line, url_);
  // Undoes the bsClear set for the text, so the shared canvas is left with a filling brush.
  canvas_.Brush()->SetStyle(bsSolid);
}
