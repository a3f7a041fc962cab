/*
 * Runs the login window: it takes the account and the chosen server, writes both to the ini files
 * and starts a LoginThread, whose progress comes back as window messages to WndProc. A row of
 * ListBox1, an entry of servers_ and its try count share one index. A failure with code 2 posts a
 * message that leads to NextServerStep, which takes the next index from queue_ and starts another
 * attempt through Button1Click. Before a new thread is made, StopThread must have removed the old
 * one. The window ends through ModalResult: 1 logged in, 2 quit, 3 offline.
 */
#include "netclient/login/TClientRight.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "marketdata/BondCalc.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TDataIO.h"
#include "netclient/LoginHost.h"
#include "netclient/LoginThread.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "netclient/NormalClntPtr.h"
#include "netclient/SavedPassword.h"
#include "netclient/Startup.h"
#include "netclient/login/TQuoteNetworkDlg.h"
#include "netclient/login/TSrvSpdTestDlg.h"
#include "platform/win/Path.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinProtect.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

using namespace vexon::controls;

namespace {

constexpr const char *kServerIni = ".\\SERVER.INI";
constexpr uint8_t kSettings = 0;      // "Setting.ini"
constexpr uint8_t kUserSettings = 7;  // "usersetting.ini"
constexpr COLORREF kFrameColor = RGB(38, 102, 138);
constexpr COLORREF kLinkColor = RGB(8, 130, 191);
constexpr int kWidth = 730, kHeight = 410;

// strncpy writes no terminator when the text fills the room, so the last byte is set separately.
// Longer text is cut to size - 1 bytes, and size must be at least 1.
void CopyText(char *to, size_t size, const std::string &from) {
  std::strncpy(to, from.c_str(), size - 1);
  to[size - 1] = '\0';
}

std::string ReadIni(const char *file, const char *section, const char *key, const char *fallback) {
  char buffer[512];
  const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
  return std::string(buffer, n);
}

bool IsWebAddress(const std::string &url) {
  auto starts = [&](const char *prefix) {
    const size_t n = std::strlen(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

// The picture the window shows when the installation brings none: a band
// at the top and one at the bottom for the status line, white between.
void DrawDefaultBackground(TBitmap *bitmap) {
  bitmap->SetSize(kWidth, kHeight);
  TCanvas *c = bitmap->Canvas();
  HDC dc = c->Handle();
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  // k runs from 0 to 59 and grows by one every second row, so the band brightens downwards from
  // RGB(38, 102, 138) in row 0 to RGB(97, 161, 197) in row 119.
  for (int y = 0; y < 120; ++y) {
    const int k = y * 60 / 120;
    HBRUSH band = CreateSolidBrush(RGB(38 + k, 102 + k, 138 + k));
    RECT row{0, y, kWidth, y + 1};
    FillRect(dc, &row, band);
    DeleteObject(band);
  }
  RECT bottom{0, 368, kWidth, kHeight};
  HBRUSH dark = CreateSolidBrush(kFrameColor);
  FillRect(dc, &bottom, dark);
  DeleteObject(dark);
}

// The edits' four faces (normal, hot, disabled, editing) when the skin
// brings none: a flat box in the frame colours. Not pure white, which an
// image list leaves out.
void AddDefaultEditFaces(TImageList *images, int width, int height) {
  images->Width = width;
  images->Height = height;
  const COLORREF borders[4] = {RGB(127, 157, 185), RGB(38, 102, 138), RGB(190, 190, 190), RGB(8, 130, 191)};
  const COLORREF fills[4] = {RGB(254, 254, 254), RGB(254, 254, 254), RGB(240, 240, 240), RGB(254, 254, 254)};
  TBitmap strip;
  // The four faces lie side by side in one bitmap, in the order in which LoadSkin assigns images 0
  // to 3. The image list divides the strip by the Width set above.
  strip.SetSize(width * 4, height);
  HDC dc = strip.Canvas()->Handle();
  for (int i = 0; i < 4; ++i) {
    RECT face{i * width, 0, (i + 1) * width, height};
    HBRUSH fill = CreateSolidBrush(fills[i]);
    FillRect(dc, &face, fill);
    DeleteObject(fill);
    HBRUSH border = CreateSolidBrush(borders[i]);
    FrameRect(dc, &face, border);
    DeleteObject(border);
  }
  images->Add(&strip, nullptr);
}

}  // namespace

// True while the next click on LabelOption may open a new round through the servers. Being static,
// it carries over from one login window to the next.
bool TClientRight::NewServerCycle = true;

TClientRight::TClientRight(TComponent *AOwner, bool relogin) : TForm(AOwner), relogin_(relogin) {
  SetCaption("连接至服务器");
  // Without a system border the window has neither edge nor caption: the edge is drawn at
  // WM_NCPAINT, and Image2MouseDown lets the user drag the window.
  SetBorderStyle(bsNone);
  Position = poScreenCenter;
  SetClientSize(kWidth, kHeight);
  SetColor(RGB(255, 255, 255));
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  Font()->SetColor(RGB(68, 68, 68));
  for (ServerEntry &e : servers_) e = ServerEntry{};
  // LoadSkin works on Image2, the buttons, the edits and the image lists, so all of them must have
  // been built before it runs.
  BuildControls();
  LoadSkin();
  OnCreate = [this](TObject *s) { FormCreate(s); };
  OnShow = [this](TObject *s) { FormShow(s); };
  OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
}

TClientRight::~TClientRight() {
  // The thread goes first. If it were still running after the queue had been drained, it could
  // post another failure whose text nobody would free.
  StopThread(true);
  DropPendingFailures();
}

void TClientRight::BuildControls() {
  // Both helpers pass the form as owner, so the controls are freed with it and are not deleted by
  // hand.
  auto label = [this](const char *text, int x, int y, int w, int h, bool visible) {
    auto *l = new TLabel(this);
    l->SetCaption(text);
    l->SetBounds(x, y, w, h);
    l->Transparent = true;
    l->SetVisible(visible);
    l->SetParent(this);
    return l;
  };
  auto button = [this](const char *text, int x, int y, int w, int h, bool visible) {
    auto *b = new TXPButton(this);
    b->SetCaption(text);
    b->SetBounds(x, y, w, h);
    b->SetVisible(visible);
    b->SetParent(this);
    return b;
  };

  // The picture covers the whole form and gets its parent first, so the transparent labels added
  // later are painted over it.
  Image2 = new TImage(this);
  Image2->SetBounds(0, 0, kWidth, kHeight);
  Image2->SetParent(this);
  Image2->OnClick = [this](TObject *s) { CheckBox4Click(s); };
  Image2->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    Image2MouseDown(s, b, sh, x, y);
  };

  Label6 = label("", 24, 384, 680, 16, true);
  Label6->Font()->SetColor(RGB(255, 255, 255));
  Label6->SetParentFont(false);
  LabelTest = label("测速", 40, 340, 40, 14, false);
  LabelOption = label("换台", 90, 340, 40, 14, false);
  LabelOffline = label("脱机浏览", 500, 340, 60, 14, false);
  LabelQuit = label("退    出", 580, 340, 60, 14, false);
  for (TLabel *l : {LabelTest, LabelOption, LabelOffline, LabelQuit}) {
    l->SetParentFont(false);
    l->Font()->SetColor(kLinkColor);
  }
  LabelTest->OnClick = [this](TObject *s) { LabelTestClick(s); };
  LabelOption->OnClick = [this](TObject *s) { LabelOptionClick(s); };
  LabelOffline->OnClick = [this](TObject *s) { LabelOfflineClick(s); };
  LabelQuit->OnClick = [this](TObject *s) { LabelQuitClick(s); };

  Edit1 = new TXPImgEdit(this);
  Edit1->SetBounds(440, 160, 200, 24);
  Edit1->SetMaxLength(15);
  Edit2 = new TXPImgEdit(this);
  Edit2->SetBounds(440, 196, 200, 24);
  Edit2->SetMaxLength(11);
  Edit2->SetPasswordChar('*');
  for (TXPImgEdit *e : {Edit1, Edit2}) {
    e->WantReturns = false;
    e->SetParent(this);
    e->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { Edit1KeyDown(s, k, sh); };
  }
  label("用户名", 384, 165, 52, 14, true);
  label("密  码", 384, 201, 52, 14, true);

  CheckBox1 = new TXPCheckBox(this);
  CheckBox1->SetBounds(440, 232, 16, 16);
  CheckBox1->SetParent(this);
  CheckBox1->OnClick = [this](TObject *s) { CheckBox1Click(s); };
  Label1 = label("记住登录名和密码", 460, 234, 120, 14, true);
  Label1->OnClick = [this](TObject *s) { Label1Click(s); };
  CheckBox4 = new TXPCheckBox(this);
  CheckBox4->SetBounds(440, 254, 16, 16);
  CheckBox4->SetParent(this);
  CheckBox4->OnClick = [this](TObject *s) { CheckBox4Click(s); };
  Label2 = label("更新证券市场代码", 460, 256, 120, 14, true);
  Label2->OnClick = [this](TObject *s) { Label2Click(s); };

  // These five buttons stay hidden, but their Enabled state still counts: XPButton3Click,
  // LabelTestClick, LabelOfflineClick, LabelQuitClick and the key handlers ask it before they act.
  // EnableControls therefore has to switch them along with the visible ones.
  Button1 = button("联    机", 40, 300, 75, 23, false);
  Button1->Default = true;
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button2 = button("退    出", 120, 300, 75, 23, false);
  Button2->Cancel = true;
  Button2->ModalResult = 2;
  Button3 = button("脱机浏览", 200, 300, 75, 23, false);
  Button3->ModalResult = 3;
  Button4 = button("配    置", 280, 300, 75, 23, false);
  Button4->OnClick = [this](TObject *s) { Button4Click(s); };
  Button5 = button("测    速", 360, 300, 75, 23, false);
  Button5->OnClick = [this](TObject *s) { Button5Click(s); };

  Panel2 = new TPanel(this);
  Panel2->SetBounds(24, 330, 680, 1);
  Panel2->BevelOuter = bvNone;
  Panel2->SetColor(RGB(210, 210, 210));
  Panel2->SetVisible(false);
  Panel2->SetParent(this);
  Image1 = new TImage(this);
  Image1->SetBounds(24, 332, 680, 1);
  Image1->SetVisible(false);
  Image1->SetParent(this);

  ListBox1 = new TXPListBox(this);
  ListBox1->SetBounds(40, 140, 320, 190);
  ListBox1->SetStyle(lbOwnerDrawFixed);
  ListBox1->SetItemHeight(18);
  ListBox1->SetColor(RGB(255, 252, 209));
  ListBox1->SetVisible(false);
  ListBox1->SetParent(this);
  ListBox1->OnDrawItem2 = [this](TObject *s, HDC dc, int i, const RECT &r, TOwnerDrawState st) {
    DrawServerRow(s, dc, i, r, st);
  };
  ListBox1->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { ListBox1KeyDown(s, k, sh); };

  XPButton1 = button("登  录", 440, 290, 95, 30, true);
  XPButton1->OnClick = [this](TObject *s) { Button1Click(s); };
  XPButton2 = button("脱机浏览", 545, 290, 95, 30, true);
  XPButton2->OnClick = [this](TObject *s) { LabelOfflineClick(s); };
  XPButton3 = button("设置", 628, 6, 40, 20, true);
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton4 = button("-", 672, 6, 24, 20, true);
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
  XPButton5 = button("×", 700, 6, 24, 20, true);
  XPButton5->OnClick = [this](TObject *s) { LabelQuitClick(s); };
  XPButton6 = button("登  录", 440, 290, 64, 30, false);
  XPButton6->OnClick = [this](TObject *s) { Button1Click(s); };
  XPButton7 = button("注  册", 508, 290, 64, 30, false);
  XPButton7->OnClick = [this](TObject *s) { XPButton7Click(s); };

  // Timer1 limits a connection attempt and gets its real interval at WM_LOGIN_CONNECTING. Timer2
  // fires once after the window is shown, and Timer3 moves the dots of the status line. All three
  // start switched off.
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(5000);
  Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };
  Timer2 = new TTimer(this);
  Timer2->SetEnabled(false);
  Timer2->OnTimer = [this](TObject *s) { Timer2Timer(s); };
  Timer3 = new TTimer(this);
  Timer3->SetEnabled(false);
  Timer3->SetInterval(250);
  Timer3->OnTimer = [this](TObject *s) { Timer3Timer(s); };
  for (TImageList *&list : ImageList) list = new TImageList(this);
}

// ".\logo.bmp" or ".\images\login\Img1.bmp" as the background; the faces
// of ".\images\login\ImgList<list>_<image>.bmp" in their image lists.
void TClientRight::LoadSkin() {
  // The background has three sources of rising priority: the drawn default, then logo.bmp, then
  // Img1.bmp in LoadSkinImages. Each one that exists is loaded over the one before.
  TBitmap *background = Image2->Picture()->Bitmap();
  DrawDefaultBackground(background);
  if (std::filesystem::exists(platform::HostPath(".\\logo.bmp"))) background->LoadFromFile(".\\logo.bmp");
  LoadSkinImages();
  // The window's one-pixel frame, on whichever picture it shows.
  TBitmap *picture = Image2->Picture()->Bitmap();
  if (!picture->Empty()) {
    HBRUSH frame = CreateSolidBrush(kFrameColor);
    RECT box{0, 0, picture->Width(), picture->Height()};
    FrameRect(picture->Canvas()->Handle(), &box, frame);
    DeleteObject(frame);
  }
  // The edits take list 5.
  if (ImageList[4]->Count() < 4) {
    // An incomplete set of skin faces is dropped as a whole, because images 0 to 3 are all
    // assigned below and a mixed list would put faces at the wrong index.
    ImageList[4]->Clear();
    AddDefaultEditFaces(ImageList[4], Edit1->Width(), Edit1->Height());
  }
  for (TXPImgEdit *e : {Edit1, Edit2}) {
    e->SetImages(ImageList[4]);
    e->SetImageNormal(0);
    e->SetImageHover(1);
    e->SetImageDisable(2);
    e->SetImageEditting(3);
  }
}

void TClientRight::LoadSkinImages() {
  if (!std::filesystem::is_directory(platform::HostPath(".\\images\\login"))) return;
  if (std::filesystem::exists(platform::HostPath(".\\images\\login\\Img1.bmp")))
    Image2->Picture()->Bitmap()->LoadFromFile(".\\images\\login\\Img1.bmp");
  // The number of files looked for in each list: list 1 means ImgList1_0.bmp to ImgList1_2.bmp. A
  // file that is missing or fails to load is passed over and the later ones move down an index, so
  // a list has to be checked for its count before it is used.
  static const int kImages[7] = {3, 6, 3, 3, 4, 4, 0};
  for (int list = 1; list <= 6; ++list) {
    for (int image = 0; image < kImages[list - 1]; ++image) {
      char path[64];
      std::snprintf(path, sizeof path, ".\\images\\login\\ImgList%d_%d.bmp", list, image);
      std::error_code ec;
      // The error_code form does not throw for a missing file. It then returns the largest value
      // rather than 0, so ec has to be tested as well as the size.
      if (std::filesystem::file_size(platform::HostPath(path), ec) == 0 || ec) continue;
      TBitmap face;
      if (!face.LoadFromFile(path)) continue;
      TImageList *images = ImageList[list - 1];
      // The first face that loads sets the size of the whole list. This is done only while the
      // list is empty, because changing the size of an image list discards its images.
      if (images->Count() == 0) {
        images->Width = face.Width();
        images->Height = face.Height();
      }
      images->Add(&face, nullptr);
    }
  }
  // The image buttons take list 1 (log in, offline) and list 2 (settings,
  // minimise, quit) when the skin has them.
  if (ImageList[0]->Count() >= 3)
    for (TXPButton *b : {XPButton1, XPButton2, XPButton6, XPButton7}) {
      b->SetImages(ImageList[0]);
      b->SetImageNormal(0);
      b->SetImageHover(1);
      b->SetImageDown(2);
    }
  if (ImageList[1]->Count() >= 3)
    for (TXPButton *b : {XPButton3, XPButton4, XPButton5}) {
      b->SetImages(ImageList[1]);
      b->SetImageNormal(0);
      b->SetImageHover(1);
      b->SetImageDown(2);
    }
}

// UserPath is joined as it stands, so it must end with a separator.
std::string TClientRight::UserIni() const { return std::string(UserPath) + "SERVER.INI"; }

// The order matters here: the account library decides whether a saved password is read,
// MoveAccountKeys has to run before the user's copy is read, and the list must be filled before a
// row can be selected and the speeds written into it.
void TClientRight::FormCreate(TObject *) {
  // The account library is the installation's own, found beside the program.
  // Found among the loaded modules, else loaded now; it stays loaded for
  // the process (the login's service account and the password change use it).
  library_ = GetModuleHandleA(".\\Acctkit.dll");
  if (!library_) library_ = LoadLibraryA(".\\Acctkit.dll");
  if (library_) {
    CheckBox1->SetCaption("保存用户名");
    Label1->SetCaption("保存用户名");
    // When the library lacks this function verify_ is null, and Button1Click then refuses to log
    // in instead of going on without the check.
    verify_ = reinterpret_cast<AKVerifyAccountProc>(GetProcAddress(library_, "AKVerifyAccount"));
  }

  for (ServerEntry &e : servers_) e = ServerEntry{};
  std::memset(tries_, 0, sizeof tries_);
  std::memset(user_, 0, sizeof user_);
  std::memset(password_, 0, sizeof password_);
  CheckBox4->SetChecked(ConfigureMgr::Instance()->ReadInt(kSettings, "Parameter", "DownEach", 1) == 1);

  MoveAccountKeys();

  const std::string userIni = UserIni();
  CopyText(user_, sizeof user_, ReadIni(userIni.c_str(), "Server", "UserName", ""));
  if (!library_) CopyText(password_, sizeof password_, ReadSavedPassword("Server", "Password", userIni.c_str()));
  remember_ = GetPrivateProfileIntA("Server", "SavePass", 1, userIni.c_str()) != 0;

  LoadServerList();
  const int last = static_cast<int>(GetPrivateProfileIntA("RIGHT", "lastindex", 0, kServerIni));
  // The stored index may point past a list that has since become shorter; it then falls back to 0.
  // With an empty list SelectServer returns at once and selects nothing.
  SelectServer(last >= 0 && last < serverCount_ ? last : 0);
  ReadSpeeds();
}

// The account keys once lived in the installation's shared copy; they move
// to the user's copy and are blanked there.
void TClientRight::MoveAccountKeys() {
  struct Key {
    const char *name;
    const char *fallback;
  };
  static const Key kServerKeys[] = {{"UserName", ""}, {"Password", ""}, {"SavePass", "1"}};
  static const Key kProxyKeys[] = {{"UseProxy", "0"}, {"Address", ""},  {"Port", "0"},    {"CertUser", "0"},
                                   {"UserName", ""},  {"Password", ""}, {"GreenWay", "0"}};
  const std::string userIni = UserIni();
  auto move = [&](const char *section, const Key *keys, size_t count) {
    const int mine = static_cast<int>(GetPrivateProfileIntA(section, "Version", 0, userIni.c_str()));
    const int theirs = static_cast<int>(GetPrivateProfileIntA(section, "Version", 0, kServerIni));
    // The section moves when the user's copy has no version or an older one. Versions 1 here and 3
    // in the installation lead to a move that stores 3, and the next start returns because 3 >= 3.
    // With no version on either side 1 is stored, and 1 >= 0 ends later calls.
    if (mine != 0 && mine >= theirs) return;
    // The installation's version (at least 1) is kept, so that the move
    // happens once: a second move would copy the blanked keys over the
    // user's account.
    const std::string version = std::to_string(theirs > 1 ? theirs : 1);
    WritePrivateProfileStringA(section, "Version", version.c_str(), userIni.c_str());
    for (size_t i = 0; i < count; ++i) {
      // A key the shared copy does not hold leaves the user's own value.
      const std::string value = ReadIni(kServerIni, section, keys[i].name, "");
      // A value in the shared copy wins. The fallback is written only when both copies are empty:
      // a SavePass missing from both becomes 1, while a user's own 0 stays if the shared copy has
      // none.
      if (!value.empty() || ReadIni(userIni.c_str(), section, keys[i].name, "").empty()) {
        const std::string moved = value.empty() ? keys[i].fallback : value;
        WritePrivateProfileStringA(section, keys[i].name, moved.c_str(), userIni.c_str());
      }
      WritePrivateProfileStringA(section, keys[i].name, "", kServerIni);
    }
  };
  move("Server", kServerKeys, std::size(kServerKeys));
  move("ProxyServer", kProxyKeys, std::size(kProxyKeys));
}

void TClientRight::LoadServerList() {
  ListBox1->Items()->Clear();
  for (ServerEntry &e : servers_) e = ServerEntry{};
  const std::vector<ServerEntry> list = ReadServerList();
  serverCount_ = 0;
  for (const ServerEntry &e : list) {
    // Entries beyond the array are left out of the list box too, so a row number is always a valid
    // index into servers_.
    if (serverCount_ >= kMaxServers) break;
    servers_[serverCount_++] = e;
    ListBox1->Items()->Add(e.name);
  }
}

void TClientRight::FormShow(TObject *) {
  if (ConfigureMgr::Instance()->ReadInt(kSettings, "Debug", "ShowServerList", 0) != 0) {
    ListBox1->Show();
    LabelTest->Show();
    LabelOption->Show();
  }
  if (ConfigureMgr::Instance()->ReadInt(kUserSettings, "Register", "ShowRegisterButton", 0) != 0) {
    XPButton1->Hide();
    XPButton6->Show();
    XPButton7->Show();
  }
  // The check for a due speed test is left to a timer of one millisecond, so that FormShow can
  // return before Timer2Timer opens a modal dialog over the window.
  Timer2->SetInterval(1);
  Timer2->SetEnabled(true);
}

void TClientRight::FormClose(TObject *, TCloseAction &) {
  // Quitting aborts a login in progress; after a login or a choice of offline use the thread is
  // only told to stop.
  StopThread(ModalResult == 2);
  DropPendingFailures();
}

// A login that ended as the window closed may have left its failure
// waiting: its text is freed here, since no handler will see it.
void TClientRight::DropPendingFailures() {
  // Asking for Handle() would create a window where none exists, so this is tested first. Without
  // a window no message can be waiting.
  if (!HandleAllocated()) return;
  MSG msg;
  while (PeekMessageA(&msg, Handle(), WM_LOGIN_FAILED, WM_LOGIN_FAILED, PM_REMOVE))
    delete[] reinterpret_cast<char *>(msg.wParam);
}

// Deletes the thread object either way and clears the pointer, since Timer1Timer and
// WM_LOGIN_ABORT take a non-null thread_ for a login in progress. Without a thread the call does
// nothing.
void TClientRight::StopThread(bool abort) {
  if (!thread_) return;
  if (abort)
    thread_->Abort();
  else
    thread_->Stop();
  delete thread_;
  thread_ = nullptr;
}

int TClientRight::SelectedServer() { return ListBox1->ItemIndex(); }

// status_ keeps the text without its dots, so that Timer3Timer can show the same text again with
// another number of them.
void TClientRight::SetStatus(const std::string &text) {
  status_ = text;
  Label6->SetCaption(status_ + std::string(static_cast<size_t>(dots_), '.'));
}

// Switching the controls off also starts Timer3, whose moving dots show that an attempt is
// running. The dots are reset before SetStatus, so none stay behind when it ends. Button2 and
// XPButton5 are left out of the list, which keeps quitting possible during an attempt.
void TClientRight::EnableControls(bool enabled) {
  dots_ = 0;
  Timer3->SetEnabled(!enabled);
  SetStatus(status_);
  for (TControl *c : std::initializer_list<TControl *>{Button1, Button3, Button4, XPButton1, XPButton2, XPButton3,
                                                       XPButton4, CheckBox1, CheckBox4})
    c->SetEnabled(enabled);
  Edit1->SetReadOnly(!enabled);
  Edit2->SetReadOnly(!enabled);
  // The VCL raises an error when a control that is not visible is given the focus, hence both
  // tests.
  if (Visible() && Edit1->Showing()) Edit1->SetFocus();
  Edit1->SelectAll();
}

void TClientRight::SelectServer(int index) {
  // An index outside the list changes nothing, so callers may pass on the -1 of an empty
  // selection.
  if (index < 0 || index >= serverCount_ || index >= kMaxServers) return;
  ListBox1->SetItemIndex(index);
  CheckBox1->SetChecked(remember_);
  Edit1->SetText(remember_ ? user_ : "");
  Edit2->SetText(remember_ && !library_ ? password_ : "");
  // The text areas sit beside the edits' icons.
  for (TXPImgEdit *e : {Edit1, Edit2}) {
    e->SetClientRectLeft(4);
    e->SetClientRectTop(5);
  }
  Edit1->SelectAll();
}

// Fills queue_ with the servers by rising speed value, taking the lowest one left in each pass and
// marking it in tries_. Servers at 2001 or more are left out, as is `except`, which the caller
// tries itself. Speeds 80, 30, 2001 and 45 with except 0 give the order 1, 3. Equal speeds keep
// the list order, and a server without a stored speed counts as 0 and comes before the measured
// ones.
void TClientRight::BuildTryOrder(int except) {
  queue_.clear();
  for (int i = 0; i < serverCount_; ++i) tries_[i] = 0;
  for (;;) {
    int best = -1;
    for (int i = 0; i < serverCount_; ++i) {
      if (i == except || tries_[i] > 0 || servers_[i].speed >= 2001) continue;
      if (best < 0 || servers_[i].speed < servers_[best].speed) best = i;
    }
    if (best < 0) break;
    tries_[best] = 1;
    queue_.push_back(best);
  }
}

// Each index leaves the queue once; -1 tells the caller that the round is over.
int TClientRight::NextServer() {
  if (queue_.empty()) return -1;
  const int next = queue_.front();
  queue_.pop_front();
  return next;
}

void TClientRight::ReadSpeeds() {
  // A row is changed by deleting and inserting it, which loses the selection, so it is put back at
  // the end. That is done on the list box directly, because SelectServer would also refill the
  // edits.
  const int selected = ListBox1->ItemIndex();
  for (int i = 0; i < serverCount_; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Speed%d", i);
    servers_[i].speed = static_cast<int32_t>(GetPrivateProfileIntA("RIGHT", key, 0, ".\\Server.ini"));
    if (i < ListBox1->Items()->Count()) {
      ListBox1->Items()->Delete(i);
      ListBox1->Items()->Insert(i, FormatServerLine(i, servers_[i].speed));
    }
  }
  if (selected >= 0) ListBox1->SetItemIndex(selected);
}

std::string TClientRight::FormatServerLine(int index, int speed) const {
  const char *name = servers_[index].name;
  // The column width depends on the name, so the format string is built first. With six or more
  // servers and a name of 10 bytes the width is 15, and a speed of 42 is printed with "%15d". A
  // name longer than the column makes the width negative, which printf reads as left-aligned:
  // "%-5d".
  const int width = (serverCount_ < 6 ? 27 : 25) - static_cast<int>(std::strlen(name));
  char format[48], line[160];
  if (speed >= 2000 || speed < 0) {
    std::snprintf(format, sizeof format, "%%s%%%ds测试失败", width);
    std::snprintf(line, sizeof line, format, name, "");
  } else if (speed == 0) {
    return name;
  } else {
    // The limits belong to the slower word: 49 ms is still the fastest class, 50 the middle one,
    // and 100 to 1999 the slow one.
    const char *word = speed >= 100 ? "较慢" : speed >= 50 ? "一般" : "很快";
    std::snprintf(format, sizeof format, "%%s%%%ddms  %s", width, word);
    std::snprintf(line, sizeof line, format, name, speed);
  }
  return line;
}

void TClientRight::DrawServerRow(TObject *, HDC dc, int index, const RECT &rect, TOwnerDrawState state) {
  const bool selected = state.count(odSelected) > 0;
  HBRUSH brush = CreateSolidBrush(selected ? kFrameColor : RGB(255, 252, 209));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  // The index is tested only after the background has been filled, so a call for a row that no
  // longer exists still leaves a painted area.
  if (index < 0 || index >= ListBox1->Items()->Count()) return;
  const std::string text = ListBox1->Items()->Strings(index);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(68, 68, 68));
  RECT r = rect;
  r.left += 4;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TClientRight::Button1Click(TObject *Sender) {
  const int row = SelectedServer();
  if (row < 0 || row >= kMaxServers) {
    MessageBoxA(Handle(), "请先添加并选择服务器。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  if (library_ && !verify_) {
    MessageBoxA(Handle(), "文件 Acctkit.dll 不正确。  ", "提示", MB_ICONINFORMATION);
    return;
  }
  // From here on the controls are off. A path that ends without a running thread has to switch
  // them on again, as the refused account check below does; otherwise WM_LOGIN_FAILED does it.
  EnableControls(false);
  // Sender separates a new round from a retry. A click or a key builds a fresh order around the
  // chosen server, while NextServerStep passes null so that firstServer_ and the rest of queue_
  // survive.
  if (Sender) {
    firstServer_ = row;
    BuildTryOrder(row);
  }
  ++tries_[row];
  WritePrivateProfileStringA("RIGHT", "lastindex", std::to_string(row).c_str(), kServerIni);
  LoginHost *host = GetLoginHost();
  if (host) host->StartWebNews();

  const std::string userIni = UserIni();
  WritePrivateProfileStringA("Server", "SavePass", remember_ ? "1" : "0", userIni.c_str());
  CopyText(user_, sizeof user_, Edit1->Text());
  CopyText(password_, sizeof password_, Edit2->Text());
  WritePrivateProfileStringA("Server", "UserName", user_, userIni.c_str());
  // Saved protected for this user; never while the account library keeps the account.
  std::string stored;
  // When the protection fails, an empty value is written rather than the plain text, and it also
  // replaces a password saved earlier.
  if (!library_ && password_[0] && !platform::ProtectText(password_, stored)) stored.clear();
  WritePrivateProfileStringA("Server", "Password", stored.c_str(), userIni.c_str());

  const ServerEntry &e = servers_[row];
  WritePrivateProfileStringA("Server", "Address", e.address, kServerIni);
  WritePrivateProfileStringA("Server", "Port", std::to_string(e.port).c_str(), kServerIni);
  WritePrivateProfileStringA("Server", "LoginServer", e.loginAddress, kServerIni);
  WritePrivateProfileStringA("Server", "LoginPort", std::to_string(e.loginPort).c_str(), kServerIni);
  WritePrivateProfileStringA("Server", "GC", e.relayAddress, kServerIni);
  WritePrivateProfileStringA("Server", "GCPort", std::to_string(e.relayPort).c_str(), kServerIni);
  if (host) host->LoadInfoServerList(e.network);

  // A refused account ends the attempt before a thread exists, so no other server is tried with
  // it.
  if (verify_ && !VerifyAccount(Handle(), verify_, user_, password_)) {
    EnableControls(true);
    return;
  }

  Timer3->SetEnabled(true);
  // A thread object from the attempt before is deleted first; overwriting the pointer would lose
  // it.
  StopThread(false);
  thread_ = new LoginThread(this);
  thread_->Start();
}

void TClientRight::GiveUp() {
  // The status is set before the message box so that it can be read behind it. The controls stay
  // off until the box is closed.
  SetStatus("所有服务器的连接尝试均已失败");
  MessageBoxA(Handle(), "无法连接服务器，请检查网络。如需使用交易系统，请点击“脱机浏览”。  ", "错误", MB_ICONERROR);
  EnableControls(true);
}

void TClientRight::NextServerStep() {
  // A missing or non-zero AutoChangeServer goes on to the next server without asking. With 0 the
  // user is asked each time, and any answer but yes ends the round.
  if (GetPrivateProfileIntA("Option", "AutoChangeServer", 1, kServerIni) == 0 &&
      MessageBoxA(Handle(), "登录失败，是否尝试其它服务器？", "错误", MB_ICONQUESTION | MB_YESNO) != IDYES) {
    GiveUp();
    return;
  }
  const int next = NextServer();
  if (next < 0) {
    // Once the queue is used up, the selection returns to the server with which the round began.
    SelectServer(firstServer_);
    GiveUp();
    return;
  }
  SelectServer(next);
  SetStatus(std::string("尝试连接服务器 ") + servers_[next].name);
  Button1Click(nullptr);
}

void TClientRight::WndProc(TMessage &message) {
  const WPARAM w = message.WParam;
  const LPARAM l = message.LParam;
  switch (message.Msg) {
    case WM_LOGIN_FAILED: {
      // The message owns the text in wParam: it is copied into the status and then freed here, and
      // a null gives a general text. Only lParam 2 leads to another server. That step is posted,
      // not called, so this handler finishes and the controls are back on before the next attempt
      // turns them off.
      StopThread(false);
      Timer3->SetEnabled(false);
      char *text = reinterpret_cast<char *>(w);
      SetStatus(text ? std::string("提示: ") + text : std::string("提示: 出错"));
      delete[] text;
      EnableControls(true);
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      if (l == 2) PostMessageA(Handle(), WM_LOGIN_NEXT_SERVER, 0, 0);
      break;
    }
    case WM_LOGIN_SYNC: {
      const char *name = l >= 0 && l < MarketCount ? MarketInfo[l].name : "";
      char line[64];
      std::snprintf(line, sizeof line, "提示: 同步 %.21s 信息", name);
      SetStatus(line);
      break;
    }
    case WM_LOGIN_DONE:
      Timer3->SetEnabled(false);
      ModalResult = 1;
      break;
    case WM_LOGIN_CONNECTING: {
      // The limit is read again for each attempt and is 5000 ms when the key is missing.
      Timer1->SetInterval(static_cast<unsigned>(GetPrivateProfileIntA("Option", "LoginTimeout", 5000, kServerIni)));
      Timer1->SetEnabled(true);
      const int row = SelectedServer();
      const char *name = row >= 0 && row < serverCount_ ? servers_[row].name : "";
      SetStatus(std::string("尝试连接服务器 ") + name + (w ? " 的缓存IP" : ""));
      break;
    }
    case WM_LOGIN_CONNECTED: SetStatus("提示: 服务器连接中"); break;
    case WM_LOGIN_VERSION:
      // Any wParam but 0 reports a needed upgrade. With 2 the updater could not be started, so a
      // box asks the user to update by hand.
      SetStatus(w == 0 ? "提示: 检查版本信息" : "提示: 版本需要升级");
      if (w == 2)
        MessageBoxA(GetMainWindowHandle(), "客户端软件已更新，但无法启动自动升级程序。请稍后手动下载更新。  ", "提示",
                    MB_ICONERROR);
      break;
    case WM_LOGIN_CONFIG_STEP: {
      static const char *const kSteps[14] = {
          "提示: 更新市场设置",       "提示: 更新mkinfo.cfg",     "提示: 更新配置文件列表", "提示: 更新夏令时设置",
          "提示: 更新节假日设置",     "提示: 更新非默认工作日设置", "提示: 更新国外期货设置", "提示: 更新外汇汇率",
          "提示: 更新沪深300指标权重", "提示: 更新市场显示列表",   "提示: 更新市场扩展设置", "提示: 更新夜盘周末设置",
          "提示: 更新板块设置",       "提示: 更新债券信息"};
      // Steps 0 to 13 have a text of their own; later ones are numbered from 0, so step 16 is
      // shown as configuration file 2.
      if (l >= 0 && l < 14) {
        SetStatus(kSteps[l]);
      } else {
        char line[48];
        std::snprintf(line, sizeof line, "提示: 更新配置文件 %d", static_cast<int>(l - 14));
        SetStatus(line);
      }
      break;
    }
    case WM_RELOGIN_DONE: Timer1->SetEnabled(false); break;
    case WM_LOGIN_ABORT:
      Timer1->SetEnabled(false);
      // The login thread sits in blocking calls, and closing its sockets makes those calls fail.
      // Without a thread the sockets are left alone.
      if (thread_) CloseClientSockets();
      break;
    case WM_LOGIN_NEXT_SERVER: NextServerStep(); break;
    case WM_LOGIN_DATA_INIT:
      if (w == 0) SetStatus("提示: 开始数据初始化");
      if (w == 1) SetStatus("提示: 初始化期权数据");
      break;
    case WM_NCPAINT: {
      // The default painting comes first, or it would cover the frame. A window DC counts from the
      // window's own corner, so the screen rectangle is reduced to width and height. The return
      // keeps the default handler from running a second time.
      TForm::WndProc(message);
      HDC dc = GetWindowDC(Handle());
      RECT r;
      GetWindowRect(Handle(), &r);
      HBRUSH frame = CreateSolidBrush(kFrameColor);
      RECT box{0, 0, r.right - r.left, r.bottom - r.top};
      FrameRect(dc, &box, frame);
      DeleteObject(frame);
      ReleaseDC(Handle(), dc);
      return;
    }
    default: break;
  }
  TForm::WndProc(message);
}

void TClientRight::Timer1Timer(TObject *) {
  Timer1->SetEnabled(false);
  if (thread_) CloseClientSockets();
  SetStatus("连接服务器超时");
}

void TClientRight::Timer2Timer(TObject *) {
  Timer2->SetEnabled(false);
  const int stored = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "LastSpeedTestData", 0, kServerIni));
  const int ask = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "AskSpeedTest", 1, kServerIni));
  // AskSpeedTest 0 turns the check off only once a test date has been stored.
  if (ask == 0 && stored != 0) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  const uint32_t today = now.wYear * 10000u + now.wMonth * 100u + now.wDay;
  const int days = CountBondDaysYmd(static_cast<uint32_t>(stored), today);
  const int interval = static_cast<int>(GetPrivateProfileIntA("SpeedTest", "TestIntervalDays", 30, kServerIni));
  // With an interval of 30 the test becomes due on day 31, not on day 30. A negative count, from a
  // stored date ahead of the clock, makes it due as well.
  if (days > interval || days < 0) Button5Click(nullptr);
}

void TClientRight::Timer3Timer(TObject *) {
  // The count runs 0, 1, 2 and back to 0, so at 250 ms a step one round takes 750 ms.
  if (++dots_ > 2) dots_ = 0;
  SetStatus(status_);
}

void TClientRight::Button4Click(TObject *) {
  TQuoteNetworkDlg dialog(this);
  dialog.SetSelectedServer(SelectedServer());
  const int result = ShowModalFlagged(&dialog);
  if (result != mrOk) return;
  // The list is read again before the dialog's index is used, since that index refers to the list
  // as the dialog left it. Reloading resets the rows to bare names, so ReadSpeeds has to follow.
  LoadServerList();
  if (serverCount_ > 0) SelectServer(dialog.GetSelectedServer());
  ReadSpeeds();
}

void TClientRight::Button5Click(TObject *) {
  TSrvSpdTestDlg dialog(this);
  dialog.SetSelectedServer(SelectedServer());
  const int result = ShowModalFlagged(&dialog);
  if (result != mrOk) return;
  if (serverCount_ > 0) SelectServer(dialog.GetSelectedServer());
  ReadSpeeds();
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  // The date is written only after the dialog ended with OK; a cancelled test keeps the old date
  // and so stays due.
  WritePrivateProfileStringA("SpeedTest", "LastSpeedTestData", date, kServerIni);
}

void TClientRight::XPButton3Click(TObject *Sender) {
  if (Button4->Enabled()) Button4Click(Sender);
}

void TClientRight::LabelTestClick(TObject *Sender) {
  if (Button5->Enabled()) Button5Click(Sender);
}

void TClientRight::XPButton4Click(TObject *) {
  if (!relogin_ && Application) Application->Minimize();
}

// The sign-up page opens in the browser as an argument, never through a
// shell, and only as a web address.
void TClientRight::XPButton7Click(TObject *) {
  const std::string url = ConfigureMgr::Instance()->ReadString(kUserSettings, "Register", "RegisterURL", "");
  if (IsWebAddress(url)) {
    if (HANDLE browser = platform::StartProcess({"IEXPLORE.EXE", url})) {
      CloseHandle(browser);
      return;
    }
    // ShellExecute is the second way, tried when the first browser could not be started. It
    // reports success with a value above 32; anything lower is an error code.
    if (reinterpret_cast<INT_PTR>(ShellExecuteA(Handle(), "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
      return;
  }
  MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR);
}

void TClientRight::LabelOptionClick(TObject *) {
  // Steps through the servers by hand, one for each click. A new round starts only when the queue
  // is empty and the flag is set; a queue left by a login attempt is used up first. With three
  // servers beginning at 0, two clicks select the other two, the third returns to 0 with a
  // message, and the fourth opens a new round.
  if (queue_.empty() && NewServerCycle) {
    firstServer_ = SelectedServer();
    BuildTryOrder(firstServer_);
    NewServerCycle = false;
  }
  const int next = NextServer();
  if (next >= 0) {
    SelectServer(next);
    return;
  }
  SelectServer(firstServer_);
  NewServerCycle = true;
  MessageBoxA(Handle(), "最后一台服务器", "信息", MB_OK);
}

void TClientRight::LabelOfflineClick(TObject *) {
  // A repeated login offers no offline mode, so the result is 2. Otherwise it is 3, or 2 while a
  // running attempt has Button3 switched off.
  if (relogin_)
    ModalResult = 2;
  else
    ModalResult = Button3->Enabled() ? 3 : 2;
}

void TClientRight::LabelQuitClick(TObject *) {
  if (Button2->Enabled()) ModalResult = 2;
}

void TClientRight::Label1Click(TObject *Sender) {
  CheckBox1->SetChecked(!CheckBox1->Checked());
  CheckBox1Click(Sender);
}

void TClientRight::Label2Click(TObject *Sender) {
  CheckBox4->SetChecked(!CheckBox4->Checked());
  CheckBox4Click(Sender);
}

void TClientRight::CheckBox1Click(TObject *) { remember_ = CheckBox1->Checked(); }

void TClientRight::CheckBox4Click(TObject *) {
  // Stored at once rather than at login; FormCreate reads the key back and takes a missing one as
  // 1.
  ConfigureMgr::Instance()->WriteInt(kSettings, "Parameter", "DownEach", CheckBox4->Checked() ? 1 : 0);
}

void TClientRight::Edit1KeyDown(TObject *Sender, WORD &Key, TShiftState) {
  // Enter moves from the user name to the password and from there starts the login, with Edit2 as
  // a non-null sender so that a new round begins. Setting Key to 0 marks the key as handled, even
  // when Button1 is off and nothing was started.
  if (Key != VK_RETURN) return;
  if (Sender == Edit1) {
    Edit2->SetFocus();
    Edit2->SelectAll();
  } else if (Sender == Edit2 && Button1->Enabled()) {
    Button1Click(Edit2);
  }
  Key = 0;
}

void TClientRight::ListBox1KeyDown(TObject *Sender, WORD &Key, TShiftState) {
  if (Key == VK_RETURN && Button1->Enabled()) Button1Click(Sender);
}

void TClientRight::Image2MouseDown(TObject *, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  // The mouse press has given the capture to this window, and it must be released before the
  // system can follow the mouse. The command then moves the window as if its caption had been
  // grabbed.
  ReleaseCapture();
  SendMessageA(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}
