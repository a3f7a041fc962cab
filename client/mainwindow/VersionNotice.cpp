// The version notice the information server asks for at login: the system
// messages when this version was seen before, else a welcome (first run)
// or the update text, kept in ".\update.txt" for the notice window.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/PrintfText.h"
#include "mainwindow/TMFrame.h"
#include "news/MessageWindows.h"
#include "platform/vcl/Forms.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinProfile.h"
#include "platform/win/windows.h"

namespace {

// Holds the number of the last version whose notice was prepared; the path is relative to the
// current folder.
constexpr const char *kVersionFile = "..\\cfg\\Version.ini";
constexpr const char *kUpdateLogDefault = "https://www.vexon.example/update/log.html";


// Pure text building: the caller passes version, title, address and date, so nothing is read here.
// The address with the version as its fragment appears twice, in the leading "URL:" line and again
// in the readable part.
std::string VersionNoticeText(uint32_t version, bool firstRun, const std::string &product, const std::string &log,
                              const SYSTEMTIME &today) {
  // For 50120034 the division by 10000 gives 5012, and % 1000 drops the major part to leave minor
  // 12; the build is 34.
  const unsigned major = version / 10000000, minor = version / 10000 % 1000, build = version % 10000;
  std::string text = PrintfText("URL:%s#v%u\r\n", log.c_str(), version);
  if (firstRun)
    text += PrintfText("欢迎使用\r\n\r\n感谢您使用%s %u.%u.%u。\r\n\r\n", product.c_str(), major, minor, build);
  else
    text += PrintfText("软件更新提示\r\n\r\n%s 已更新到 %u.%u.%u 版。\r\n\r\n", product.c_str(), major, minor, build);
  text += PrintfText("更新日志：%s#v%u\r\n\r\n祝您投资顺利！\r\n", log.c_str(), version);
  text += PrintfText("%u-%02u-%02u\r\n", today.wYear, today.wMonth, today.wDay);
  return text;
}

}  // namespace

void TMFrame::ShowVersionNotice() {
  const UINT stored = GetPrivateProfileIntA("General", "AppVersion", 0, kVersionFile);
  // A higher stored number also counts as seen, so starting an older program shows no notice and
  // leaves the stored number as it is. Zero means the key is absent and marks a first run.
  if (stored != 0 && stored >= ProgramVersion) {
    N52Click(nullptr);
    return;
  }
  char number[16];
  std::snprintf(number, sizeof number, "%u", ProgramVersion);
  // Stored before the notice is made, so the next start takes the other branch; firstRun below
  // still rests on the value read earlier.
  WritePrivateProfileStringA("General", "AppVersion", number, kVersionFile);
  SYSTEMTIME today{};
  GetLocalTime(&today);
  const std::string log = ConfigureMgr::Instance()->ReadString(7, "Help", "UpdateLogURL", kUpdateLogDefault);
  const bool firstRun = stored == 0;
  platform::WriteFileAtomic(platform::HostPath(".\\update.txt"),
                            VersionNoticeText(ProgramVersion, firstRun, Application->Title, log, today));
  // The text file is written by now, before the window that shows it is made. An earlier window is
  // deleted first because its pointer is overwritten next.
  delete SysMsgDlg;
  SysMsgDlg = new TSysMsgDlg(nullptr, 'u');
  SysMsgDlg->SetCaption(firstRun ? "欢迎使用" : "软件更新提示");
  SysMsgDlg->Show();
  SysMsgDlg->BringToFront();
}
