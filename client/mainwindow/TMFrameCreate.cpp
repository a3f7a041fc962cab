// FormCreate: the terminal comes up in one fixed order; later steps read
// what earlier ones loaded (the login makes the market tables the block
// menus read). Steps that belong to parts not built yet are kept as steps.
#include <cstdio>
#include <cstring>
#include <string>

#include "analytics/CalcCenter.h"
#include "controls/MenuBar.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/ReferMgr.h"
#include "foundation/UtilData.h"
#include "views/FrameMessages.h"
#include "foundation/ProgramFolder.h"
#include "mainwindow/TMFrame.h"
#include "mainwindow/ViewKinds.h"
#include "marketdata/BlockGroup.h"
#include "marketdata/BlockMenu.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/ESockWnd.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/RankingReply.h"
#include "netclient/RealDataClnt.h"
#include "news/TAlarm.h"
#include "platform/win/windows.h"
#include "views/PageIndex.h"
#include "views/PaneRequests.h"
#include "foundation/ThemeSettings.h"
#include "indicators/VxIndexManager.h"
#include "platform/vcl/Grids.h"
#include "trading/TraderBinding.h"
#include "trading/TraderSeat.h"

namespace {

// Brings the main frame up: FormCreate runs the whole start-up, and the builders after it fill the
// block, theme, zone and web menus from tables and settings. The login is the turning point,
// because a refused login returns at once and leaves all later steps undone. Some step numbers are
// recorded only on success, so a missing number in StartupSteps can point to a part that did not
// come up. Settings are read partly straight from ini files and partly through the shared
// ConfigureMgr, including the values that WriteParameterKeys stores at the close.
constexpr const char *kUserSettingFile = "..\\cfg\\usersetting.ini";

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

int DirectInt(const char *section, const char *key, int fallback, const char *file) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file));
}

// The buffer has room for max characters and the terminator. The call returns the length without
// the terminator, so the resize cuts off the unused rest; a max of 49 yields at most 49
// characters.
std::string DirectString(const char *section, const char *key, const char *fallback, const char *file, int max) {
  std::string buffer(static_cast<size_t>(max) + 1, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), static_cast<DWORD>(max + 1), file);
  buffer.resize(n);
  return buffer;
}

// Measures in a memory device context, so no window has to be visible yet. The old font is
// selected back before the deletion, because a font still selected into a context must not be
// deleted.
int MeasureBold(const std::string &text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size.cx;
}

// The item belongs to owner for its lifetime and hangs under parent for display. It is returned so
// that callers can set its tag and handler.
TMenuItem *Add(TComponent *owner, TMenuItem *parent, const std::string &caption) {
  TMenuItem *item = new TMenuItem(owner);
  item->Caption = caption;
  parent->Add(item);
  return item;
}

}  // namespace

void TMFrame::FormCreate(TObject *) {
  StartupSteps.clear();
  // Registers the frame before the rest of the start-up; FormClose takes the registration back
  // with a null at its end.
  SetViewFrame(this);
  // Each step is recorded once its work is done. 1, 2 (the trading area's
  // subclassed headers and digit edits) and 8, 9 (the trading seats, the
  // panel and its plug-in) have nothing to do until those parts exist, and
  // are not recorded.
  NewsItem->Visible = DirectInt("TMenu", "ShowMenuItemNews", 1, kUserSettingFile) != 0;
  BGInfoItem->Visible = DirectInt("TMenu", "ShowMenuItemBGInfo", 1, kUserSettingFile) != 0;
  std::string trade = DirectString("TMenu", "MenuItem", "交易", kUserSettingFile, 49);
  // The default in the read covers only a missing key. A key present with an empty value would
  // leave a blank menu title, so the fallback is applied once more.
  TradeMenu->Caption = trade.empty() ? "交易" : trade;
  Step(3);
  if (CalcCenter::Instance()->GetCalculator(0)) Step(4);
  // The indicator library, once: its files tell their own errors.
  IndexManager.Load();
  Step(5);
  LoadPageIndex();
  Step(6);
  {
    const std::string consign = Cfg().InUserFolder("Consign.ini");
    constexpr int kLowerSplitterMin = 30;
    int height = DirectInt("UI", "WndHeight", kLowerSplitterMin, consign.c_str());
    // Heights below 30 are raised to it: a stored 12 becomes 30, while 200 is used as it stands.
    TradePanel->SetHeight(height < kLowerSplitterMin ? kLowerSplitterMin : height);
  }
  Step(7);
  TraderSeatMgr::Instance()->Reload();
  Step(8);
  // The trading panel's set-up binds the logger and then the seat's plug-in.
  SetupTradePanel(0);
  Step(9);
  FillTempFolderPath();
  Step(10);
  TitleText = Cfg().ReadString(7, "AppTitle", "Title1", "vexo");
  // Depends on TitleText having just been read: a title 60 pixels wide gives a panel of 111.
  LampPanel->SetWidth(MeasureBold(TitleText) + 51);
  Step(11);
  QuoteCycling = 0;
  TrendFirstItem->Checked = true;
  SetWindowState(wsMaximized);
  LoadRefreshTimings();
  CreateKeyboardSearch();
  PageWindow = nullptr;
  // Recorded only when SmartKB exists after the keyboard search has been set up.
  if (SmartKB) Step(12);
  switch (OnlineSrvMode) {
    case 3: OnlineServiceItem->Visible = false; break;
    case 1: OnlineServiceItem->Caption = "在线支持(&Q)"; break;
    case 2: OnlineServiceItem->Caption = "Vexo论坛(&Q)"; break;
    default: OnlineServiceItem->Caption = "Kindlink服务(&Q)"; break;
  }
  Step(13);
  ApplyHelpSettings();
  Step(14);
  // The socket window and the login host are in place before the login dialog opens.
  CreateSocketWindow();
  SetLoginHost(this);
  // Ends the start-up when the login does not succeed: the data menus are not built, Timer1 is not
  // started here and the saved options are not applied.
  if (!ShowLoginDialog(false)) return;
  Step(15);
  if (!BlockGroup) BlockGroup = new TBlockGroup;
  Step(16);
  BuildTradingProgramsMenu();
  Step(17);
  // The template serves once: the menu is built from it, then it is deleted and its pointer
  // cleared so that it cannot be used again.
  if (BlockTreeTemplate) {
    CBlockTreeMgr::Instance()->BuildMenu(BlockMenu, BlockTreeTemplate);
    delete BlockTreeTemplate;
    BlockTreeTemplate = nullptr;
  }
  Add(this, BlockMenu, "-");
  Step(18);
  // 19 and 20: the system blocks' and the other categories' submenus.
  BuildSystemBlockMenus();
  Step(19);
  Step(20);
  // 21: the user-block menu, the view-dependent tool groups and the pages menu.
  RebuildMyBlocksMenu();
  for (int group : {0, 2, 3}) UpdatePeriodButtons(false, group);
  BuildPagesMenu(-1);
  Step(21);
  // Replies to the panes' requests find their pane from now on.
  InstallPaneFinder();
  RegisterViewKinds();  // the views by kind, with the quote list's reply hook
  InstallAppHooks();
  // Started only now, when the login has succeeded and the pane finder and hooks its ticks may
  // lead to are installed.
  Timer1->SetEnabled(true);
  Step(22);
  // Live data is tried only when the bit of value 2 is set in the client state. On failure the
  // user is told and the live client dropped, but the start-up goes on.
  if (GetNetClientState() & 2) {
    if (RealTimeLogin()) {
      ReconnectCounter = 12;
      // After a live login each loaded market has its day reset; empty slots in the list are
      // skipped.
      for (int i = 0; i < MarketCount; ++i)
        if (MarketDataList[i]) MarketDataList[i]->ResetDay(false);
    } else {
      MessageBoxA(Handle(), "连接服务器失败，无法取得即时数据。  ", "网络错误", MB_ICONERROR | MB_TOPMOST);
      ReplaceRealDataClnt(nullptr);
    }
  }
  // Stands after the live login, the last login attempt of the start-up, and runs whether or not
  // that attempt was made or succeeded.
  WipeAccountPassword();
  Step(23);
  BuildThemeMenu();
  Step(24);
  BuildZoneMenu();
  Step(25);
  // From here the saved options replace provisional states such as the check mark set on
  // TrendFirstItem earlier. The last argument of each read applies when nothing has been saved
  // yet.
  TickFirstItem->Checked = Cfg().ReadInt(0, "Parameter", "TickFirst", 1) != 0;
  TrendFirstItem->Checked = Cfg().ReadInt(0, "Parameter", "TrendFirst", 1) != 0;
  ReportGriddingItem->Checked = Cfg().ReadInt(0, "Parameter", "ReportGridding", 0) != 0;
  ToolBarItem->Checked = Cfg().ReadInt(0, "Parameter", "ToolBar", 1) != 0;
  StatusBarItem->Checked = Cfg().ReadInt(0, "Parameter", "StatusBar", 1) != 0;
  AutoSavePageItem->Checked = Cfg().ReadInt(0, "Parameter", "AutoSavePage", 1) != 0;
  Step(26);
  {
    const bool bound = TradingBound();
    TradeFirstItem->Visible = bound;
    TradeSeparator->Visible = bound;
    // Without bound trading, a menu of at most two entries is hidden altogether.
    if (TradeMenu->Count() <= 2 && !TradeFirstItem->Visible) TradeMenu->Visible = false;
    TradeFirstItem->Checked = bound && Cfg().ReadInt(0, "Parameter", "Directbysell", 1) != 0;
    // Posted so that the panel opens from the message queue after this handler. Step 27 therefore
    // records that the request was queued, not that the panel is open.
    if (PostMessageA(Handle(), WM_OPEN_TRADE_PANEL, 0, 0)) Step(27);
  }
  ToolPanel->SetVisible(ToolBarItem->Checked);
  StatusPanel->SetVisible(StatusBarItem->Checked);
  Step(28);
  QuoteBoardItem->Checked = Cfg().ReadInt(0, "Parameter", "QuoteBoard", 0) != 0;
  QuoteRowColumns = Cfg().ReadInt(0, "Parameter", "QuoteCol", 2);
  // Keeps at least one column, whatever number the settings hold.
  if (QuoteRowColumns < 1) QuoteRowColumns = 1;
  QuoteRowPanel->SetVisible(QuoteBoardItem->Checked);
  QuoteRowSplitter->SetVisible(QuoteBoardItem->Checked);
  Step(29);
  {
    std::string name = Cfg().ReadString(0, "Parameter", "QuoteBlock", "");
    if (name.size() > 511) name.resize(511);
    // The block is stored by name, so it is looked up anew at each start. An empty or unknown name
    // gives a null block and the id -1, which WriteParameterKeys later stores as an empty name.
    const BLOCK *block = name.empty() ? nullptr : FindBlockByName(name.c_str());
    QuoteRowBlock = block;
    QuoteRowBlockId = block ? block->id : -1;
  }
  Step(30);
  DrawGrid1->SetColor(static_cast<TColor>(ThemeColors[16]));
  // Cells are measured before the layout that follows, so that the row is arranged with current
  // sizes.
  MeasureQuoteRowCells();
  LayoutQuoteRow(true);
  Step(31);
  {
    const std::string caption = Cfg().ReadString(7, "Parameter", "Caption", "");
    if (!caption.empty()) MenuBar->SetCaptionText(caption.c_str());
  }
  Step(32);
  ApplyWebMenus();
  Step(33);
  // The bar fills Panel9 as its child window. Its caption and the web menus are settled
  // beforehand, and the items are laid out only once the window exists; a failed creation leaves
  // step 34 unrecorded.
  if (MenuBar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, Panel9->ClientWidth(), Panel9->ClientHeight(), Panel9->Handle())) {
    MenuBar->LayoutItems();
    MenuBar->Resize(Panel9->ClientWidth(), Panel9->ClientHeight());
    Step(34);
  }
  if (!Alarm) Alarm = new TAlarm;
  Step(35);
  {
    // By full path in the program folder, the handle as the one argument.
    const std::string messenger = ProgramFolderFile("VexoMsgr.dll");
    char handle[24];
    std::snprintf(handle, sizeof handle, "%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Handle())));
    // A missing messenger file is passed over silently. The handle travels as decimal text, for
    // which 24 bytes suffice, as the largest 64-bit value has 20 digits.
    if (GetFileAttributesA(messenger.c_str()) != INVALID_FILE_ATTRIBUTES) StartProgram(messenger, {handle});
  }
  Step(36);
  {
    const std::string web = DirectString("UserInfo", "UserWeb", "", kUserSettingFile, 511);
    // An empty address opens nothing and gives no error; the message appears only when a
    // configured address fails to open.
    if (!web.empty() && !OpenWebAddress(web))
      MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
  }
  Step(37);
  // Runs after the frame was set to maximised, and changes that only for a usable saved rectangle.
  ApplyWindowPosition();
  Step(38);
  SelectedRowParam = Cfg().ReadInt(3, "UI", "SelectedRowParam", 1);
  // A switch, not a factor: any positive BSZoom2 gives 2.0, so 1 and 5 have the same effect.
  QuoteBoxScale = Cfg().ReadInt(3, "UI", "BSZoom2", 0) > 0 ? 2.0 : 1.0;
  TestToolsMenu->Visible = Cfg().ReadInt(0, "Debug", "EnableTestTools", 0) != 0;
  Step(39);
  if (OnlineSrvMode == 0) PostMessageA(Handle(), vexon::controls::WM_DEFERRED_OPEN, 0, 0);
  Step(40);
}

// Goes through the category table twice, so that the kCategoryBlockType submenus stand above the
// separator and the kCategoryCfgBlocks ones below it. The separator is added only if the first
// pass left at least one submenu.
void TMFrame::BuildSystemBlockMenus() {
  bool added = false;
  for (int t = 0; t < BlockTypeCount; ++t) {
    const BLOCKTYPE &type = BlockTypeTable[t];
    if (type.kind != kCategoryBlockType) continue;
    // The name may use all 16 bytes. If the last byte is not zero there is no terminator, so the
    // length is given explicitly.
    TMenuItem *sub = Add(this, BlockMenu, type.name[15] ? std::string(type.name, 16) : std::string(type.name));
    for (int b = 0; b < type.blockCount && b < kMaxCategoryBlocks; ++b) {
      const BLOCK *block = FindBlockById(type.blockIds[b]);
      // The first pass also drops blocks that are not of the sector kind; the second pass takes
      // every block it can find.
      if (!block || block->kind != kBlockSector) continue;
      // A new column before every 16 items.
      const bool breakHere = sub->Count() > 0 && sub->Count() % 16 == 0;
      // The break was decided before this item is added: the 17th item sees a count of 16 and
      // starts a new column, and the test for more than 0 keeps the first item from doing so.
      TMenuItem *item = Add(this, sub, std::string(block->name, strnlen(block->name, sizeof block->name)));
      item->Tag = block->id;
      if (breakHere) item->Break = mbBarBreak;
      item->OnClick = [this](TObject *s) { OnBlockClick(s); };
    }
    // A category with no usable blocks would show as an empty submenu, so it is removed again.
    if (sub->Count() == 0) {
      delete sub;
    } else {
      added = true;
    }
  }
  if (added) Add(this, BlockMenu, "-");
  for (int t = 0; t < BlockTypeCount; ++t) {
    const BLOCKTYPE &type = BlockTypeTable[t];
    if (type.kind != kCategoryCfgBlocks) continue;
    TMenuItem *sub = Add(this, BlockMenu, std::string(type.name, strnlen(type.name, sizeof type.name)));
    for (int b = 0; b < type.blockCount && b < kMaxCategoryBlocks; ++b) {
      const BLOCK *block = FindBlockById(type.blockIds[b]);
      if (!block) continue;
      TMenuItem *item = Add(this, sub, std::string(block->name, strnlen(block->name, sizeof block->name)));
      item->Tag = block->id;
      item->OnClick = [this](TObject *s) { OnBlockClick(s); };
    }
    if (sub->Count() == 0) delete sub;
  }
}

void TMFrame::BuildThemeMenu() {
  // Sections are read as Color0, Color1 and so on until one has no name, so the numbering must
  // have no gap: with Color0, Color1 and Color3 present, only the first two appear.
  for (int i = 0;; ++i) {
    char section[32];
    std::snprintf(section, sizeof section, "Color%d", i);
    const std::string name = Cfg().ReadString(1, section, "Name", "");
    if (name.empty()) break;
    TMenuItem *item = Add(this, ThemeMenu, name);
    item->RadioItem = true;
    // The tag is the section number, the same number that CurrentTheme holds, which is how the
    // running theme gets its mark.
    item->Tag = i;
    item->Checked = i == CurrentTheme;
    item->OnClick = [this](TObject *s) { ColorClick(s); };
  }
}

void TMFrame::BuildZoneMenu() {
  CReferMgr *zones = CReferMgr::Instance();
  for (int i = 0; i < zones->GetReferCount(); ++i) {
    // A null name is replaced by an empty string, because a std::string cannot be built from a
    // null pointer.
    TMenuItem *item = Add(this, ZoneMenu, zones->GetReferName(i) ? zones->GetReferName(i) : "");
    item->RadioItem = true;
    // A group number of its own keeps these radio items from sharing their check mark with radio
    // items of other groups in the same menu.
    item->GroupIndex = 2;
    item->Tag = i;
    item->Checked = i == zones->GetCurrent();
    item->OnClick = [this](TObject *s) { ReferZoneClick(s); };
  }
}

void TMFrame::ApplyWebMenus() {
  // All slots are emptied and hidden first, so that running this again does not double the entries
  // or leave an old menu showing.
  for (TMenuItem *web : WebMenus) {
    web->Clear();
    web->Visible = false;
  }
  for (int n = 1;; ++n) {
    char key[32];
    std::snprintf(key, sizeof key, "MenuName%d", n);
    // A missing name comes back as the default title, which also ends the loop, but only after
    // this round. With names 1 and 2 configured, slot 3 is still filled and shown if it has
    // entries or a "wap" value. An empty name merely skips its slot.
    const std::string name = Cfg().ReadString(7, "Web", key, "网站");
    std::snprintf(key, sizeof key, "wap%d", n);
    const std::string wap = Cfg().ReadString(7, "Web", key, "");
    // The limit of 6 protects the index into WebMenus, since the loop itself runs on for as long
    // as names are configured.
    if (n <= 6 && !name.empty()) {
      TMenuItem *menu = WebMenus[n - 1];
      menu->Caption = name;
      menu->Visible = true;
      menu->OnClick = [this, n](TObject *) { WebSlotClick(n); };
      BuildWebMenu("Web", menu, true);
      // A menu without entries stays only with a "wap" value (never the fourth).
      if (menu->Count() == 0 && (wap.empty() || n == 4)) menu->Visible = false;
      // Only the sixth menu can carry the mobile service entry, and having it makes the menu
      // visible again even if it was hidden just above. The separator is left out when nothing
      // stands before the entry.
      if (n == 6 && !Cfg().ReadString(7, "Web", "Wap", "").empty()) {
        if (menu->Count() > 0) Add(this, menu, "-");
        Add(this, menu, "手机服务")->OnClick = [this](TObject *s) { MobileServiceClick(s); };
        menu->Visible = true;
      }
    }
    if (name == "网站") break;
  }
}

void TMFrame::ApplyWindowPosition() {
  const std::string pos = Cfg().ReadString(0, "Parameter", "WndPos", "");
  // States 1 and 2 were saved from a full-screen, maximised or minimised window, so the frame
  // keeps the maximised state given in FormCreate.
  if (pos.empty() || pos[0] == '1' || pos[0] == '2') return;
  int state = 0, left = 0, top = 0, width = 0, height = 0;
  // All five numbers must be read, so a damaged or shortened entry is ignored as a whole.
  if (std::sscanf(pos.c_str(), "%d,%d,%d,%d,%d", &state, &left, &top, &width, &height) != 5) return;
  if (width < 250 || height < 275) return;
  // The entry holds width and height, not the far corner: "0,100,50,1200,800" becomes the
  // rectangle from 100,50 to 1300,850.
  const RECT rect{left, top, left + width, top + height};
  // A rectangle that is on no monitor, for instance after a screen was unplugged, is not applied,
  // so the window cannot open out of sight.
  if (!RectOnMonitor(rect)) return;
  // The maximised state must be left before the saved size is set, so that the rectangle applies
  // to a normal window.
  SendMessageA(Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  SetWindowState(wsNormal);
  SetWindowPos(Handle(), nullptr, left, top, width, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}
