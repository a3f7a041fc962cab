// vexon-runtree: makes the run tree of a demo run, the folders the terminal
// expects around its program folder, pointed at the market-data stand-in:
//
//   <root>/bin/      the program folder: SERVER.INI naming the stand-in,
//                    version.txt, the skin ".\skin\1\1\", the outside
//                    programs' stand-ins under their names
//   <root>/cfg/      the shipped settings (GBK): Setting.ini, usersetting.ini,
//                    clrfont.ini (a theme of 68 colours and 17 fonts),
//                    defui.ini, UserPath.ini naming the user folder, the
//                    calendar the stand-in trades by (holiday.ini, FridayEx.ini)
//                    the start page vxpage0.ppg (one quote list) and the
//                    shipped system indicators VxIndexS.dat, as the build
//                    wrote them
//   <root>/user/     the demo account, remembered, its password protected,
//                    and its hot key 97 for "预警设置"
//   <root>/data/     the stand-in's news and company information (DemoNews.h)
//   <root>/Kindlink/ the online-support client's stand-in
//
//   vexon-runtree <root> --info-port N --real-port N --user NAME
//                 --password-env VARIABLE --version V --outside PROGRAM
//                 --trading FOLDER --traxil FILE --tradecom FILE --broker-port N
//
// The password comes from the environment, never from the command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/gdi/ImageFile.h"
#include "foundation/ThemeSettings.h"
#include "platform/win/windows.h"
#include "tools/mdserver/DemoCalendar.h"
#include "tools/mdserver/DemoData.h"
#include "tools/mdserver/DemoNews.h"
#include "tools/runtree/ToolGlyphs.h"
#include "views/PageFile.h"
#include "views/RecordContext.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr,
               "usage: vexon-runtree <root> --info-port N --real-port N --user NAME --password-env VARIABLE "
               "--version V --outside PROGRAM --trading FOLDER --traxil FILE --tradecom FILE --broker-port N\n");
  return 2;
}

// Writes one key; the files are GBK, as the terminal reads them.
bool Put(const fs::path &file, const char *section, const char *key, const std::string &value) {
  return WritePrivateProfileStringA(section, key, value.c_str(), file.c_str()) != FALSE;
}

// The installation's keys of the indicator library files and of the
// indicator export files, as the build's settings hold them.
bool LibraryKey(const char *from, const fs::path &setting) {
  char key[64] = {}, exportKey[64] = {};
  return GetPrivateProfileStringA("Formula", "LibraryKey", "", key, sizeof key, from) != 0 &&
         GetPrivateProfileStringA("Parameter", "IndexExportKey", "", exportKey, sizeof exportKey, from) != 0 &&
         Put(setting, "Formula", "LibraryKey", key) && Put(setting, "Parameter", "IndexExportKey", exportKey);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

bool Bitmap(const fs::path &path, int width, int height, COLORREF color) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // A lighter line along the top, so that the bar shows its picture.
  brush = CreateSolidBrush(RGB(std::min(255, GetRValue(color) + 60), std::min(255, GetGValue(color) + 60),
                               std::min(255, GetBValue(color) + 60)));
  RECT top{0, 0, width, 2};
  FillRect(dc, &top, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool ok = platform::SaveBmpFile(bitmap, path.string());
  DeleteObject(bitmap);
  return ok;
}

// The tool buttons' strip: a glyph of each button's own (ToolGlyphs.h).
bool ToolBarImages(const fs::path &path) {
  HBITMAP bitmap = runtree::MakeToolGlyphStrip();
  const bool ok = platform::SaveBmpFile(bitmap, path.string());
  DeleteObject(bitmap);
  return ok;
}

bool Skin(const fs::path &folder) {
  fs::create_directories(folder);
  const fs::path ini = folder / "skin.ini";
  auto decimal = [](COLORREF c) { return std::to_string(static_cast<unsigned long>(c)); };
  bool ok = Put(ini, "UI", "MenuBarMargin", "10") && Put(ini, "Color", "MenuText", decimal(RGB(230, 230, 230))) &&
            Put(ini, "Color", "HighLightText", decimal(RGB(255, 255, 255))) &&
            Put(ini, "Color", "CtrlBorder", decimal(RGB(40, 70, 120))) &&
            Put(ini, "Color", "HotBackground", decimal(RGB(60, 100, 160))) &&
            Put(ini, "Color", "CaptionText", decimal(RGB(255, 220, 120))) &&
            Put(ini, "Color", "MenuDark", decimal(RGB(0x0D, 0x60, 0x88))) &&
            Put(ini, "Color", "MenuLight", decimal(RGB(0x9F, 0xC0, 0xD0))) && Put(ini, "Font", "Name", "宋体") &&
            Put(ini, "Font", "Size", "12") && Put(ini, "CaptionFont", "Name", "宋体") &&
            Put(ini, "CaptionFont", "Size", "14") && Put(ini, "CaptionFont", "Style", "1");
  ok = ok && Bitmap(folder / "lefttop.bmp", 200, 30, RGB(30, 50, 90)) &&
       Bitmap(folder / "righttop.bmp", 240, 30, RGB(30, 50, 90)) &&
       Bitmap(folder / "minnormal.bmp", 16, 14, RGB(70, 110, 170)) &&
       Bitmap(folder / "maxnormal.bmp", 16, 14, RGB(70, 110, 170)) &&
       Bitmap(folder / "restorenormal.bmp", 16, 14, RGB(70, 110, 170)) &&
       Bitmap(folder / "closenormal.bmp", 16, 14, RGB(170, 50, 50));
  // The tool bar, the page bar and the status bar.
  ok = ok && Put(ini, "Color", "ToolBarTop", decimal(RGB(70, 100, 150))) &&
       Put(ini, "Color", "ToolBarBottom", decimal(RGB(30, 50, 90))) &&
       Put(ini, "Color", "ToolBarMask", decimal(RGB(255, 0, 255))) &&
       Put(ini, "Color", "PageBarTop", decimal(RGB(70, 100, 150))) &&
       Put(ini, "Color", "PageBarBottom", decimal(RGB(30, 50, 90))) &&
       Put(ini, "Color", "PageBarSelectedTop", decimal(RGB(250, 220, 140))) &&
       Put(ini, "Color", "PageBarSelectedBottom", decimal(RGB(210, 160, 60))) &&
       Put(ini, "Color", "PageBarNormalTop", decimal(RGB(90, 120, 170))) &&
       Put(ini, "Color", "PageBarNormalBottom", decimal(RGB(50, 70, 110))) &&
       Put(ini, "Color", "PageBarText", decimal(RGB(230, 230, 230))) &&
       Put(ini, "Color", "PageBarHotText", decimal(RGB(255, 255, 255))) &&
       Put(ini, "Color", "StatusCol", decimal(RGB(90, 110, 150))) &&
       Put(ini, "Color", "StatusText", decimal(RGB(220, 220, 220))) &&
       Put(ini, "Color", "StatusTextRed", decimal(RGB(255, 80, 80))) &&
       Put(ini, "Color", "StatusTextGreen", decimal(RGB(80, 220, 80))) &&
       Put(ini, "Color", "StatusTextYellow", decimal(RGB(240, 220, 90))) &&
       Put(ini, "Color", "Splitter", decimal(RGB(30, 50, 90))) &&
       Put(ini, "Color", "WindowBorderOuter", decimal(RGB(20, 30, 60))) &&
       Put(ini, "Color", "WindowBorderMiddle", decimal(RGB(70, 100, 150))) &&
       Put(ini, "Color", "WindowBorderInner", decimal(RGB(30, 50, 90))) && ToolBarImages(folder / "toolbar.bmp") &&
       Bitmap(folder / "leftbottom.bmp", 160, 30, RGB(30, 50, 90)) &&
       Bitmap(folder / "rightbottom.bmp", 120, 30, RGB(50, 80, 130));
  return ok;
}

// A dark theme: the colours the quote list gives a role (its backgrounds
// dark, its texts light: COLOR17 is the grid and its odd rows), the
// charts' falling and rising bars and indicator lines (COLOR02 to COLOR11), the
// falling, unchanged and rising colours (COLOR19 to COLOR21), the rest a
// ramp in between.
COLORREF ThemeColor(int entry) {
  switch (entry) {
    case 1: return RGB(0, 0, 0);        // view background
    case 2: return RGB(0, 255, 0);      // falling bars
    case 3: return RGB(255, 60, 60);    // rising bars
    case 4: return RGB(255, 255, 255);  // the indicators' lines, in turn
    case 5: return RGB(255, 255, 0);
    case 6: return RGB(255, 0, 255);
    case 7: return RGB(0, 200, 0);
    case 8: return RGB(0, 160, 255);
    case 9: return RGB(255, 128, 0);
    case 10: return RGB(128, 128, 255);
    case 11: return RGB(200, 200, 200);
    case 17: return RGB(0, 0, 0);       // the grid, odd rows
    case 18: return RGB(192, 192, 192); // 序, 时间
    case 19: return RGB(0, 255, 0);     // falling
    case 20: return RGB(255, 255, 255); // unchanged
    case 21: return RGB(255, 60, 60);   // rising
    case 22: return RGB(200, 200, 200); // header text
    case 23: return RGB(255, 255, 0);   // the sort column's header
    case 25: return RGB(0, 0, 160);     // a changed cell
    case 26: return RGB(64, 64, 64);    // grid lines
    case 34: return RGB(24, 24, 40);    // header row
    case 36: return RGB(150, 255, 150); // changed and falling
    case 37: return RGB(255, 255, 170); // changed and unchanged
    case 38: return RGB(255, 170, 170); // changed and rising
    case 39: return RGB(255, 255, 0);   // a changed volume
    case 42: return RGB(255, 255, 255); // text on a highlight
    case 43: return RGB(255, 255, 255); // a chart's highest and lowest prices
    case 47: return RGB(230, 230, 120); // names and codes
    case 48: return RGB(220, 220, 0);   // volumes
    case 49: return RGB(0, 210, 210);   // amounts, open interest
    case 50: return RGB(230, 170, 0);   // 现手
    case 63: return RGB(16, 16, 28);    // even rows
    case 64: return RGB(40, 40, 96);    // the selected row
    default: return RGB(40 + entry * 3, 40 + entry * 3, 60 + entry * 2);
  }
}

bool Theme(const fs::path &file) {
  bool ok = Put(file, "Color0", "Name", "演示风格");
  for (int i = 0; i < kThemeColorCount && ok; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "COLOR%02d", i + 1);
    ok = Put(file, "Color0", key, std::to_string(static_cast<unsigned long>(ThemeColor(i + 1))));
  }
  for (int i = 0; i < kThemeFontCount && ok; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "FONT%02d", i + 1);
    // The first field is the style bits the views read (bold 0x1, italic 0x2,
    // underline 0x4, strike-out 0x8): plain faces, as the shipped default.
    ok = Put(file, "Font0", key, std::string("0,") + (i < 4 ? "14" : "12") + ",宋体");
  }
  return ok;
}

// The shipped column schemes of the quote lists: the default columns, the
// name column ten digits (five characters) wide, as the stand-in's names
// are ("演示" and a six-character code); the default's eight would cut them.
bool ColumnSchemes(const fs::path &setting) {
  bool ok = true;
  for (int n = 1; n <= 15 && ok; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "TableDef%d", n);
    ok = Put(setting, section, "Count", "16") && Put(setting, section, "Id", "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2") &&
         Put(setting, section, "ColWidth", "8,8,10,8,8,8,8,8,8,8,8,8,8,8,8,8");
  }
  // The treasury futures' (13), bonds' (14) and options' (15) lists, and the
  // option board's two sides, with their figures.
  const char *const kFigures[][3] = {
      {"TableDef13", "11", "0,9,1,6,10,11,62,65,7,59,30"},
      {"TableDef14", "13", "0,9,1,6,10,62,63,64,65,66,70,7,8"},
      {"TableDef15", "16", "0,9,1,6,10,11,81,74,75,82,83,84,85,86,87,59"},
      {"OpCTableDef", "8", "6,10,85,86,74,75,7,59"},
      {"OpPTableDef", "8", "6,10,85,86,74,75,7,59"},
  };
  for (const auto &f : kFigures)
    ok = ok && Put(setting, f[0], "Count", f[1]) && Put(setting, f[0], "Id", f[2]) &&
         Put(setting, f[0], "ColWidth", f[0][0] == 'O' ? "8,8,8,8,8,8,8,8" : "4,13,16,8,8,8,8,8,8,8,8,8,8,8,8,8");
  return ok;
}

bool WriteText(const fs::path &file, const std::string &text) {
  FILE *f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The trading report's files beside the program: the empty chart picture
// (white; the report draws its axes and curve) and the page's style sheet.
bool ReportFiles(const fs::path &bin) {
  std::error_code ec;
  fs::create_directories(bin / "images", ec);
  return Bitmap(bin / "images" / "Sample.bmp", 400, 220, RGB(255, 255, 255)) &&
         WriteText(bin / "style.css",
                   "body { font: 12px sans-serif; background: #ffffff; }\n"
                   ".report_main { width: 800px; margin: 0 auto; }\n"
                   ".report_bt { font-size: 18px; font-weight: bold; text-align: center; padding: 8px; }\n"
                   ".report_contect_title { padding: 6px 0; }\n"
                   ".report_contect_nav { font-weight: bold; color: #13658c; border-bottom: 2px solid #13658c; margin-top: 12px; }\n"
                   ".report_contect_zi td { padding: 2px 4px; }\n"
                   ".report_contect_bot { margin-top: 16px; color: #555555; }\n"
                   ".write { color: #ffffff; font-weight: bold; }\n"
                   ".red { color: #d00000; }\n"
                   ".green { color: #008000; }\n");
}

// The calendar the stand-in trades by: its holidays, and the Friday rule of
// its night market.
bool Calendar(const fs::path &cfg) {
  std::vector<std::string> folders;
  std::string night;
  for (const mdserver::DemoMarketDef &m : mdserver::DemoMarkets(20240315)) {
    folders.push_back(m.folder);
    if (m.night) night = m.folder;
  }
  const uint32_t today = static_cast<uint32_t>(std::stoul(Today()));
  return WriteText(cfg / "holiday.ini", mdserver::DemoHolidayIni(folders, today)) &&
         WriteText(cfg / "FridayEx.ini", mdserver::DemoFridayIni(night));
}

// The stand-in's news and company information, where the terminal reads
// them from its information folder.
bool Information(const fs::path &data) {
  const mdserver::DemoCompanyText company = mdserver::DemoCompanyInfo();
  // The layout version an installed data folder carries (2, the terminal's
  // data layout); a folder without it is set aside at the first start, and
  // what lies in it with it.
  const uint32_t layout = 2;
  if (!WriteText(data / "ver.id", std::string(reinterpret_cast<const char *>(&layout), sizeof layout))) return false;
  fs::create_directories(data / "info" / "news");
  fs::create_directories(data / company.folder / "f10");
  bool ok = WriteText(data / "info" / "news.ntl", mdserver::DemoNewsStore(static_cast<uint32_t>(std::stoul(Today()))));
  for (const mdserver::DemoNewsItem &item : mdserver::DemoNewsItems())
    ok = WriteText(data / "info" / "news" / (std::to_string(item.id) + ".txt"), item.text) && ok;
  return WriteText(data / company.folder / "f10" / (company.code + ".txt"), company.text) && ok;
}

// The page records of a tree without market tables: no instrument, no block.
class PlainRecords : public RecordContext {
 public:
  uint32_t UiFlags() override { return 0; }
  std::string WebUrl() override { return std::string(); }
  int BlockIdByName(const char *) override { return -1; }
  bool BlockNameById(int, char (&)[16]) override { return false; }
  bool InstrumentText(const KeyBytes &, char *, size_t) override { return false; }
  bool FindInstrument(const char *, KeyBytes &) override { return false; }
};

// System page 0, which an installation ships: the default page's one quote list.
bool StartPage(const fs::path &file) {
  PlainRecords context;
  const std::unique_ptr<PaneNode> top = DefaultPageTree(context);
  // Its K-line chart (F5) shows the price pane and the default sub-chart
  // indicators of the shipped library.
  MVCDATA_16 &data = top->pane->data;
  data.chartPanes = 3;
  for (const auto &[pane, name] : {std::pair<int, const char *>{0, "K"}, {1, "VOL"}, {2, "MACD"}})
    std::strncpy(data.paneIndicators[pane], name, sizeof data.paneIndicators[pane] - 1);
  char name[64] = "行情报价";
  return WriteText(file, PageFileBytes(name, PageBody(*top, context)));
}

bool CopyInto(const fs::path &program, const fs::path &to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(program, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The funds report's template: each key followed by a format of six
// characters (a line without a key is left out of the report).
constexpr const char *kFundsTemplate =
    "上日结存: YEnableMoney%12.2f\r\n"
    "入    金: InMoney%12.2f    出    金: OutMoney%12.2f\r\n"
    "平仓盈亏: FlatLose%12.2f    手 续 费: SetComm%12.2f\r\n"
    "占用保证金: CurJQTBailMoney%12.2f\r\n"
    "可用资金: AllEnableMoney%12.2f\r\n"
    "风 险 度: SaftRate%12.2f\r\n";

// Trading through the plug-in "Traxil" (bin/Traxil.so) named by the one
// seat that is chosen, with the broker's component "TradeCOM" beside it,
// the trade logger and "Orbkernel"; its one server, the broker server
// stand-in at 127.0.0.1 and its port ([TALVORA] of the shared consign
// file); the trading area high enough for its login page, which asks for a
// dynamic password in place of the picture code (the seat's "NoSK" 2), so
// that a script can log in. The broker holds the demo account's contracts,
// positions and orders (tools/broker/DemoAccount.h). Orders go from the
// standard order panel ("SimpleUI" 1), each confirmed ("ExpressOrder" 0;
// the plug-in seeds the investor's own file from this one); the funds
// query of the query page is its first tab, and the funds report the
// plug-in writes is filled from the template "AccountTemplate.txt".
bool Trading(const fs::path &standIns, const fs::path &traxil, const fs::path &tradecom, const std::string &brokerPort,
             const fs::path &bin, const fs::path &cfg, const fs::path &user) {
  for (const char *file : {"Orbkernel.so", "vxlogger.so"})
    if (!CopyInto(standIns / file, bin / file)) return false;
  return CopyInto(traxil, bin / "Traxil.so") && CopyInto(tradecom, bin / "TradeCOM.so") &&
         Put(cfg / "TraderSeat.ini", "SeatList", "S1", "talvora,期货席位,Traxil.dll") &&
         Put(cfg / "TraderSeat.ini", "User", "SelectSeat", "talvora") &&
         Put(cfg / "consign.ini", "TALVORA", "Group1", "演示交易站点") &&
         Put(cfg / "consign.ini", "TALVORA", "Group1s1", "127.0.0.1") &&
         Put(cfg / "consign.ini", "TALVORA", "Group1s1Port", brokerPort) &&
         Put(cfg / "consign.ini", "UI", "NoSK", "2") && Put(user / "Consign.ini", "UI", "WndHeight", "260") &&
         Put(cfg / "consign.ini", "Script", "SimpleUI", "1") && Put(cfg / "consign.ini", "Config", "ExpressOrder", "0") &&
         Put(cfg / "usersetting.ini", "chaxun", "Item1", "资金状况") && WriteText(cfg / "AccountTemplate.txt", kFundsTemplate);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return Usage();
  const fs::path root = fs::absolute(argv[1]);
  std::string infoPort, realPort, user, passwordEnv, version = "1021", outside, trading, traxil, tradecom,
      brokerPort;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    std::string *target = arg == "--info-port"      ? &infoPort
                          : arg == "--real-port"    ? &realPort
                          : arg == "--user"         ? &user
                          : arg == "--password-env" ? &passwordEnv
                          : arg == "--version"      ? &version
                          : arg == "--outside"      ? &outside
                          : arg == "--trading"      ? &trading
                          : arg == "--traxil"       ? &traxil
                          : arg == "--tradecom"     ? &tradecom
                          : arg == "--broker-port"  ? &brokerPort
                                                    : nullptr;
    if (!target) return Usage();
    *target = argv[i + 1];
  }
  if (infoPort.empty() || realPort.empty() || user.empty() || passwordEnv.empty() || outside.empty() ||
      trading.empty() || traxil.empty() || tradecom.empty() || brokerPort.empty() ||
      brokerPort.find_first_not_of("0123456789") != std::string::npos)
    return Usage();
  const char *password = std::getenv(passwordEnv.c_str());
  if (!password || !*password) {
    std::fprintf(stderr, "vexon-runtree: %s holds no password\n", passwordEnv.c_str());
    return 2;
  }

  const fs::path bin = root / "bin", cfg = root / "cfg", userFolder = root / "user";
  for (const fs::path &f : {bin, cfg, userFolder, root / "data"}) fs::create_directories(f);
  chmod(userFolder.c_str(), 0700);  // the account's own folder

  const fs::path server = bin / "SERVER.INI", setting = cfg / "Setting.ini", users = cfg / "usersetting.ini";
  std::string sysBlocks;
  for (const std::string &name : mdserver::DemoBlockNames()) sysBlocks += (sysBlocks.empty() ? "" : " ") + name;
  std::string stored;
  const bool ok =
      Put(server, "Server", "Address", "127.0.0.1") && Put(server, "Server", "Port", infoPort) &&
      Put(server, "Server", "dsAddr", "127.0.0.1") && Put(server, "Server", "Port2", realPort) &&
      Put(server, "RIGHT", "svraddr0", "127.0.0.1") && Put(server, "RIGHT", "svrport0", infoPort) &&
      Put(server, "RIGHT", "company0", "演示行情服务器") && Put(server, "RIGHT", "lastindex", "0") &&
      Put(server, "SpeedTest", "AskSpeedTest", "0") && Put(server, "SpeedTest", "LastSpeedTestData", Today()) &&
      Put(setting, "Parameter", "SysBlocks", sysBlocks) && Put(setting, "Parameter", "EnableUpdate", "0") &&
      Put(setting, "Parameter", "LastTheme", "0") && ColumnSchemes(setting) &&
      // A chart opens on the minute trend, the tick chart a key away.
      Put(setting, "Parameter", "TickFirst", "0") &&
      // The quote row shows the first system block.
      Put(setting, "Parameter", "QuoteBoard", "1") &&
      Put(setting, "Parameter", "QuoteBlock", mdserver::DemoBlockNames()[0]) && Put(users, "UserInfo", "fix", "vx") &&
      Put(users, "AppTitle", "Title", "Orvik") && Put(users, "AppTitle", "Title1", "vexo") &&
      Put(users, "Parameter", "OnlineSrvMode", "0") && Put(cfg / "defui.ini", "UI", "SelectedRowParam", "1") &&
      Put(cfg / "UserPath.ini", "Path", "UserPath", "..\\user\\") && Theme(cfg / "clrfont.ini") && Calendar(cfg) &&
      StartPage(cfg / "vxpage0.ppg") && ReportFiles(bin) && CopyInto(VEXON_SYSTEM_LIBRARY, cfg / "VxIndexS.dat") &&
      LibraryKey(VEXON_SYSTEM_SETTINGS, setting) &&
      Information(root / "data") &&
      Skin(bin / "skin" / "1" / "1") && platform::ProtectText(password, stored) &&
      Put(userFolder / "Server.ini", "Server", "UserName", user) &&
      Put(userFolder / "Server.ini", "Server", "Password", stored) &&
      Put(userFolder / "Server.ini", "Server", "SavePass", "1") &&
      // The demo user's own hot key for "预警设置" (command 81, none built in).
      Put(userFolder / "HotKey.ini", "HotKey", "h81", "97+ENTER") &&
      CopyInto(outside, root / "Kindlink" / "Kindlink.exe") && CopyInto(outside, bin / "VexoMsgr.dll") &&
      CopyInto(outside, bin / "Prefkit.exe") && CopyInto(outside, bin / "Calcpad.exe") &&
      CopyInto(outside, bin / "Netprobe.exe") && CopyInto(outside, bin / "VXUpd.exe") &&
      CopyInto(outside, bin / "Fundora.exe") && CopyInto(outside, bin / "Webdeal.exe") && Trading(trading, traxil, tradecom, brokerPort, bin, cfg, userFolder);
  if (!ok) {
    std::fprintf(stderr, "vexon-runtree: cannot write the run tree in %s\n", root.c_str());
    return 1;
  }
  FILE *v = std::fopen((bin / "version.txt").c_str(), "wb");
  if (!v) return 1;
  std::fputs(version.c_str(), v);
  std::fclose(v);
  std::printf("run tree in %s\n", root.c_str());
  return 0;
}
