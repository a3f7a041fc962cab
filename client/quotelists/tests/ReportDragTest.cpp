// Dragging an instrument from one quote list onto another in the same
// process, by injected input, and the drop target's refusals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/win/WinCtlStd.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/TReportDrag.h"
#include "quotelists/tests/ReportInputFixture.h"

using reportfix::Is;
using reportfix::Key;
using reportfix::kSse;

namespace {

// Offers a block of global memory of exactly the given bytes as CF_TEXT.
class BytesObject : public IDataObject {
 public:
  // The string is sent byte for byte: embedded zeros count towards its size and no terminator is
  // added, so a caller that wants a final zero must put it in the string itself.
  explicit BytesObject(std::string bytes) : bytes_(std::move(bytes)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    // Clearing the result before refusing follows the COM rule that a failed query leaves a null
    // pointer.
    return E_NOINTERFACE;
  }
  // The counts are constants and nothing here deletes the object. It lives on the stack in
  // DropBytes, so it must outlast the call to Drop.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *, STGMEDIUM *medium) override {
    *medium = STGMEDIUM{};
    // With GMEM_FIXED the handle is itself the address of the block, which is why memcpy can write
    // to it without GlobalLock. The medium was zeroed first, so it names no releasing object and
    // the receiver of the medium has to free the memory.
    HGLOBAL memory = GlobalAlloc(GMEM_FIXED, bytes_.size());
    std::memcpy(memory, bytes_.data(), bytes_.size());
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

 private:
  std::string bytes_;
};

// Holds two lists side by side: view_ is the source of a drag and other_ the list dropped on.
// Application data is sent to a folder of the test's own, so that the hand-over files can be
// counted after each drop.
class ReportDragTest : public reportfix::ReportInputTest {
 protected:
  void SetUp() override {
    ReportInputTest::SetUp();
    // The pointer from getenv may go stale once setenv runs, so the old value is copied into
    // previous_ first. The new value names the same folder that FilesLeft walks.
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", (dir_.Root() / "appdata").c_str(), 1);
  }
  void TearDown() override {
    other_ = nullptr;
    // An empty previous_ stands for a variable that was unset or set to nothing, which the XDG
    // rules read alike, so unsetting serves both.
    if (previous_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    ReportInputTest::TearDown();
  }
  // The sector on the left half, the user block on the right.
  void OpenTwo() {
    // The order matters: Open leaves view_ on the list it made last. The target is opened first
    // and saved in other_, so view_ ends on the source, where Mouse and CellPoint act.
    TReport *target = Open({user_}, user_, Key(kSse, 0));
    target->SetBounds(200, 0, 200, 300);
    other_ = target;
    Open({sector_}, sector_, Key(kSse, 0));
    view_->SetBounds(0, 0, 200, 300);
    Pump();
  }
  // Presses on the source's grid row, drags onto the target's grid row.
  void DragRow(int from, int onto) {
    // The gesture is left unfinished and unpumped. The caller adds its ending, a release or
    // Escape, and then pumps the whole sequence.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(0, from));
    POINT at = CellPoint(0, from);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{at.x + 3, at.y});
    const RECT r = other_->DrawGrid1->CellRect(0, onto);
    // This point is in client coordinates of the other list's grid, not the source's. It is kept
    // in target_ so that the release lands exactly where the last move did.
    target_ = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    platform::InjectMouse(other_->DrawGrid1->Handle(), WM_MOUSEMOVE, MK_LBUTTON, POINT{target_.x - 2, target_.y});
    platform::InjectMouse(other_->DrawGrid1->Handle(), WM_MOUSEMOVE, MK_LBUTTON, target_);
  }
  // The hand-over files left in the application-data folder.
  int FilesLeft() const {
    int n = 0;
    // With an error code passed in, a missing folder gives the end iterator instead of an
    // exception, so the count is 0 when nothing was ever written.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_.Root() / "appdata", error);
         it != std::filesystem::recursive_directory_iterator(); ++it)
      n += it->path().extension() == ".txt";
    return n;
  }
  HRESULT DropBytes(const std::string &bytes, DWORD &effect) {
    // Calls Drop directly, with no mouse input and no earlier DragEnter. The effect starts as a
    // copy, so a refusal has to change it to none to be noticed.
    auto *target = new CReportViewDropTarget(other_->Handle());
    BytesObject data(bytes);
    effect = DROPEFFECT_COPY;
    const HRESULT hr = target->Drop(&data, 0, POINTL{0, 0}, &effect);
    target->Release();
    return hr;
  }

  TReport *other_ = nullptr;
  // Drop point in client coordinates of other_'s grid, set by DragRow.
  POINT target_{};
  std::string previous_;
};

TEST_F(ReportDragTest, ARowDraggedOntoAUserBlockIsInsertedAtTheDropRow) {
  OpenTwo();
  DragRow(8, 2);  // sse 7 onto the user block's second row
  platform::InjectMouse(other_->DrawGrid1->Handle(), WM_LBUTTONUP, 0, target_);
  Pump();
  // Grid row 0 holds the titles, so row 8 is sse 7 and row 2 is the member at position 1. The new
  // member takes position 1 and pushes 1 to 4 down; six members and the title row make the 7 rows
  // checked next.
  EXPECT_EQ(Indexes(*user_), (std::vector<uint16_t>{0, 7, 1, 2, 3, 4}));
  EXPECT_EQ(other_->DrawGrid1->RowCount(), 7);
  EXPECT_TRUE(Is(KeyOf(other_->Attr.stock), Key(kSse, 7)));
  EXPECT_EQ(view_->DrawGrid1->Tag, 0);
  EXPECT_EQ(FilesLeft(), 0);  // read and deleted by the list it was dropped on
}

TEST_F(ReportDragTest, EscapeCancelsTheDragAndWritesNothing) {
  OpenTwo();
  DragRow(8, 2);
  platform::InjectKey(WM_KEYDOWN, VK_ESCAPE);
  // The release still follows Escape, so a drag that had survived the key would drop here and
  // change the block.
  platform::InjectMouse(other_->DrawGrid1->Handle(), WM_LBUTTONUP, 0, target_);
  Pump();
  EXPECT_EQ(Indexes(*user_), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(Take(WM_DROP_INSTRUMENT).empty());
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_EQ(view_->DrawGrid1->Tag, 0);
}

TEST_F(ReportDragTest, TheDragOffersTheFolderACommaAndTheCodeInSixtyFourBytes) {
  char text[kDragTextBytes];
  // Filling with 'x' first makes the loop below meaningful: a zero found after the text must have
  // been written by MakeDragText, not left over from the stack.
  std::memset(text, 'x', sizeof text);
  ASSERT_TRUE(MakeDragText(Key(kSse, 7), text));
  EXPECT_EQ(std::string(text), "sse," + Code(7));
  for (size_t i = std::strlen(text); i < sizeof text; ++i) EXPECT_EQ(text[i], 0);
  // Nine markets are loaded, so market 200 names no instrument and no text can be made.
  EXPECT_FALSE(MakeDragText(STKPTR(200, 0, 0), text));

  auto *data = new CDragDropStringObject(text);
  FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  ASSERT_EQ(data->GetData(&format, &medium), S_OK);
  EXPECT_EQ(GlobalSize(medium.hGlobal), kDragTextBytes);
  EXPECT_EQ(std::memcmp(GlobalLock(medium.hGlobal), text, kDragTextBytes), 0);
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  FORMATETC bitmap = format;
  bitmap.cfFormat = 2;
  // Same request with another clipboard format, so the format alone causes the refusal.
  EXPECT_EQ(data->QueryGetData(&bitmap), DV_E_FORMATETC);
  EXPECT_EQ(data->GetData(nullptr, &medium), E_INVALIDARG);
  EXPECT_EQ(data->GetDataHere(&format, &medium), E_NOTIMPL);
  // A null format gives E_INVALIDARG even here, so that check has to come before the E_NOTIMPL
  // answer.
  EXPECT_EQ(data->GetDataHere(nullptr, &medium), E_INVALIDARG);
  // A count of 0 shows that the object began with one reference and that the calls above left none
  // behind.
  EXPECT_EQ(data->Release(), 0u);
}

TEST_F(ReportDragTest, TheTargetHandsOverOnlyAShortTextWithACommaAfterAPlainFolder) {
  OpenTwo();
  // Lengths are given explicitly because the strings contain zeros: "sse,610007" is 10 characters,
  // 11 with its terminator. The literals are split after "\0" since a digit following it would be
  // read as part of an octal escape. For the length limit, 61 letters and ",b" make 63 characters,
  // which fit 64 bytes with the zero; 62 letters make 64 and do not.
  struct Case {
    const char *name;
    std::string bytes;
    std::string handedOver;  // empty: refused
  } cases[] = {
      {"folder and code", std::string("sse,610007\0", 11), std::string("sse\0" "610007\0", 11)},
      {"only the first comma", std::string("sse,a,b\0", 8), std::string("sse\0a,b\0", 8)},
      {"an unknown instrument is still handed over", std::string("zz,1\0", 5), std::string("zz\0" "1\0", 5)},
      {"no comma", std::string("610007\0", 7), ""},
      {"sixty-four characters", std::string(62, 'a') + ",b" + '\0', ""},
      {"sixty-three characters", std::string(61, 'a') + ",b" + '\0', std::string(61, 'a') + '\0' + "b" + '\0'},
      {"a folder climbing out", std::string("..,610007\0", 10), ""},
      {"a folder with a separator", std::string("a\\b,610007\0", 11), ""},
      {"an empty folder", std::string(",610007\0", 8), ""},
      {"no terminating zero in its memory", "sse,610007", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    DWORD effect = 0;
    const HRESULT hr = DropBytes(c.bytes, effect);
    // The posted message is taken before the list could read the file.
    MSG msg{};
    const bool posted = PeekMessageA(&msg, other_->Handle(), WM_DROP_INSTRUMENT, WM_DROP_INSTRUMENT, PM_REMOVE);
    if (c.handedOver.empty()) {
      EXPECT_EQ(hr, E_INVALIDARG);
      EXPECT_EQ(effect, DROPEFFECT_NONE);
      EXPECT_FALSE(posted);
      // Refused cases also run after accepted ones, so a count of 0 requires that TakeHandOverFile
      // removed the files of the earlier cases.
      EXPECT_EQ(FilesLeft(), 0);
      continue;
    }
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    ASSERT_TRUE(posted);
    char read[kHandOverFileMax];
    // The message's wParam is what identifies the file. A count of zero or less becomes an empty
    // string below, which then fails against the expected bytes.
    const int n = TakeHandOverFile(static_cast<uint32_t>(msg.wParam), read, sizeof read);
    EXPECT_EQ(std::string(read, n > 0 ? n : 0), c.handedOver);
  }
  // A known instrument dropped through the message lands in the block.
  DWORD effect = 0;
  // The folder is in capitals here and must still find "sse". Instrument 9 is not among the
  // block's first members 0 to 4, so finding it last proves the insertion.
  ASSERT_EQ(DropBytes(std::string("SSE,610009\0", 11), effect), S_OK);
  Pump();
  EXPECT_EQ(Indexes(*user_).back(), 9);
}

TEST_F(ReportDragTest, AFileThatCouldNotBeWrittenWholeIsDeletedAndNothingPosted) {
  OpenTwo();
  // Files may not grow: the hand-over file is created but its bytes fail.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit none = old;
  // Lowering just the soft limit leaves the hard one as it was, so the old value can be set again
  // without privileges.
  none.rlim_cur = 0;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the drop target can handle.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  DWORD effect = 0;
  const HRESULT hr = DropBytes(std::string("sse,610007\0", 11), effect);
  // The limit and the signal handling apply to the whole process, so both are put back before the
  // checks, ahead of anything else that may write a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(Take(WM_DROP_INSTRUMENT).empty());
  EXPECT_EQ(FilesLeft(), 0);
}

}  // namespace
