/*
 * Checks what happens when text is dropped on a chart view: the target writes the instrument to a
 * numbered hand-over file and posts the view a message with that number and the drop point. The
 * tests call the target's drag methods directly, then drain the window's queue and look into the
 * hand-over folder. That folder lies under a temporary configuration directory, set before the
 * target is used and put back afterwards. Refused drops must leave neither a message nor a file.
 */
#include "charts/DrawViewDropTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/TReportDrag.h"
#include "views/ViewMessages.h"

namespace {

// Offers no text at all, as a dragged file would.
class NoTextObject : public IDataObject {
 public:
  // COM requires the out pointer to be null when an interface is refused.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the object lives on the test's stack: no Release may ever delete
  // it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The medium is emptied even on failure, so a caller that releases it anyway finds nothing to
  // free.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *, STGMEDIUM *medium) override {
    *medium = STGMEDIUM{};
    return DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

class DrawViewDropTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char *old = std::getenv("XDG_CONFIG_HOME")) previous_ = old;
    // The temporary directory is a member, so each test starts with an empty hand-over folder.
    setenv("XDG_CONFIG_HOME", (dir_.Root() / "appdata").c_str(), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DropTargetTestView";
    // The second test registers the same class name again. That call fails, its result is not
    // looked at, and the window is made from the class already there.
    RegisterClassA(&wc);
    // The window is never shown. It exists to own the queue that the target posts to.
    view_ = CreateWindowExA(0, "DropTargetTestView", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
    target_ = new CDrawViewDropTarget(view_);
  }
  void TearDown() override {
    // A count of zero shows that the target kept no stray references to itself, and it also frees
    // it.
    EXPECT_EQ(target_->Release(), 0u);
    DestroyWindow(view_);
    // A variable that was set but empty is treated like one that was not set, and removed.
    if (previous_.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
  }
  struct Dropped {
    HRESULT result;
    DWORD effect;
    std::vector<MSG> posted;
  };
  // Both copy and move are offered, so a plain copy coming back was the target's own choice.
  // Draining the queue with PM_REMOVE keeps each result to the messages of its own drop.
  Dropped Drop(IDataObject *data, POINTL pt = POINTL{0, 0}) {
    Dropped d{};
    d.effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    d.result = target_->Drop(data, 0, pt, &d.effect);
    for (MSG msg{}; PeekMessageA(&msg, view_, 0, 0, PM_REMOVE);) d.posted.push_back(msg);
    return d;
  }
  Dropped DropText(const std::string &text, POINTL pt = POINTL{0, 0}) {
    auto *data = new platform::TextDataObject(text);
    Dropped d = Drop(data, pt);
    // Gives up the reference from new only after the drop, so the object outlives the call.
    data->Release();
    return d;
  }
  // The bytes of the hand-over file of that number, or "missing".
  static std::string FileOf(uint32_t number) {
    char path[MAX_PATH + 16];
    if (!HandOverPath(number, path, sizeof path)) return "no folder";
    // Binary mode keeps the bytes as written, including the zeros between and after the parts.
    // Reading here leaves the file in place, unlike TakeHandOverFile.
    std::ifstream in(platform::HostPath(path), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "missing";
  }
  // Counts the .txt files below the configuration directory. With the error code given, a
  // directory not yet created yields the end iterator and so 0, not an exception.
  int FilesLeft() const {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_.Root() / "appdata", error);
         it != std::filesystem::recursive_directory_iterator(); ++it)
      n += it->path().extension() == ".txt";
    return n;
  }

  platform::testing::TempDir dir_;
  std::string previous_;
  HWND view_ = nullptr;
  CDrawViewDropTarget *target_ = nullptr;
};

TEST_F(DrawViewDropTargetTest, ADroppedInstrumentIsHandedOverInTheNextFreeFile) {
  const Dropped first = DropText("MKTA,AB01", POINTL{300, 200});
  EXPECT_EQ(first.result, S_OK);
  EXPECT_EQ(first.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_EQ(first.posted.size(), 1u);
  EXPECT_EQ(first.posted[0].message, WM_DROP_INSTRUMENT);
  // The number is pinned beside the name, so changing the constant fails here.
  EXPECT_EQ(first.posted[0].message, 2552u);
  // The drop point is packed with y in the high word and x in the low one: (300, 200) gives
  // 13107500.
  EXPECT_EQ(first.posted[0].lParam, (200 << 16) | 300);
  const uint32_t n = static_cast<uint32_t>(first.posted[0].wParam);
  // The length is given because the literal contains zeros: 4 + 1 + 4 + 1 = 10 bytes, the comma
  // replaced by the first zero.
  EXPECT_EQ(FileOf(n), std::string("MKTA\0AB01\0", 10));

  // The same from a quote list's row: its 64-byte block ends at the text's
  // zero; off-screen points keep their low 16 bits each.
  auto *row = new CDragDropStringObject("MKTA,AB01");
  const Dropped second = Drop(row, POINTL{-1, 70000});
  row->Release();
  ASSERT_EQ(second.posted.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(second.posted[0].wParam), n + 1);  // the first file still stands
  // For (-1, 70000) the low word is 0xFFFF and the high word 70000 - 65536 = 4464.
  EXPECT_EQ(static_cast<uint32_t>(second.posted[0].lParam), (70000u & 0xFFFF) << 16 | 0xFFFF);
  EXPECT_EQ(FileOf(n + 1), std::string("MKTA\0AB01\0", 10));

  // A file planted under the next number is stepped over, never written.
  char planted[MAX_PATH + 16];
  ASSERT_TRUE(HandOverPath(n + 2, planted, sizeof planted));
  std::ofstream(platform::HostPath(planted)) << "theirs";
  const Dropped third = DropText("MKTB,CD02,x");
  ASSERT_EQ(third.posted.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(third.posted[0].wParam), n + 3);
  EXPECT_EQ(FileOf(n + 2), "theirs");
  // Only the first comma divides the text. The second stays in the code, which makes 4 + 1 + 6 + 1
  // = 12 bytes.
  EXPECT_EQ(FileOf(n + 3), std::string("MKTB\0CD02,x\0", 12));

  // The view reads what it was told of, once.
  char read[kHandOverFileMax];
  // Taking the file returns its size and removes it, which is what makes a second reading
  // impossible.
  EXPECT_EQ(TakeHandOverFile(n, read, sizeof read), 10);
  EXPECT_EQ(FileOf(n), "missing");
}

TEST_F(DrawViewDropTargetTest, RefusedDropsWriteAndPostNothing) {
  // 40 + 1 + 42 characters is the longest text taken, and one more character is refused.
  const std::string longest = std::string(40, 'M') + "," + std::string(42, 'C');  // 83 characters
  const struct {
    const char *name;
    std::string text;
    bool taken;
  } cases[] = {
      {"eighty-three characters", longest, true},
      {"eighty-four characters", longest + "C", false},
      {"no comma", "MKTAAB01", false},
      {"empty", "", false},
      {"a folder is no path here, only a name to look up", "..,AB01", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Dropped d = DropText(c.text);
    if (c.taken) {
      EXPECT_EQ(d.result, S_OK);
      ASSERT_EQ(d.posted.size(), 1u);
      char read[kHandOverFileMax];
      // The size is one more than the text: the comma becomes a zero and a closing zero is added,
      // so 83 characters make 84 bytes. Taking the file also clears the folder, which the count of
      // 0 in later refused cases relies on.
      EXPECT_EQ(TakeHandOverFile(static_cast<uint32_t>(d.posted[0].wParam), read, sizeof read),
                static_cast<int>(c.text.size() + 1));
      continue;
    }
    EXPECT_EQ(d.result, E_INVALIDARG);
    EXPECT_EQ(d.effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(d.posted.empty());
    EXPECT_EQ(FilesLeft(), 0);
  }

  // Something that is no text is refused from the start, and dropped anyway
  // it writes nothing.
  NoTextObject file;
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target_->DragEnter(&file, 0, POINTL{0, 0}, &effect), E_INVALIDARG);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // DragOver is given no data object, so its answer must come from what DragEnter found.
  EXPECT_EQ(target_->DragOver(0, POINTL{0, 0}, &effect), E_INVALIDARG);
  const Dropped d = Drop(&file);
  EXPECT_EQ(d.result, E_INVALIDARG);
  EXPECT_TRUE(d.posted.empty());
  EXPECT_EQ(FilesLeft(), 0);

  auto *text = new platform::TextDataObject("MKTA,AB01");
  // Starting from no effect shows that the target itself sets the copy.
  effect = DROPEFFECT_NONE;
  EXPECT_EQ(target_->DragEnter(text, 0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(target_->DragOver(0, POINTL{0, 0}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  text->Release();
}

}  // namespace
