// The router of the component's replies, logged in over loopback: unknown
// numbers and broken texts are dropped without stopping the replies after
// them, the notice of 3003 does not hold them up; and the attribute reader.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "plugin/TradeReplies.h"
#include "plugin/tests/LoginFixture.h"

using namespace logintest;

namespace {

// Holds each box until the test lets it go, as a user who has not yet
// clicked OK.
class HeldBoxes : public platform::MessageBoxHandler {
 public:
  // The lock covers the list and the flag. The wait gives it up while blocked, so Shown and
  // Release can still get in from the test's thread.
  int Show(HWND, const std::string &text, const std::string &, UINT) override {
    std::unique_lock<std::mutex> guard(lock_);
    shown_.push_back(text);
    changed_.notify_all();
    // The flag stays set, so a box that arrives after Release returns at once.
    changed_.wait(guard, [&] { return released_; });
    return IDOK;
  }
  void Beep(UINT) override {}
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
  }
  size_t Shown() {
    std::lock_guard<std::mutex> guard(lock_);
    return shown_.size();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> shown_;
  bool released_ = false;
};

class Router : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    StartBroker();
    Load();
    ASSERT_EQ(Initialize(), 0);
    // This also takes the login's own event out of the way: the tests below expect Events() to be
    // empty afterwards.
    ASSERT_EQ(Events().size(), 1u);
  }
  size_t Deliveries() const {
    const std::string journal = ComponentJournal();
    size_t n = 0;
    for (size_t at = journal.find("deliver 203"); at != std::string::npos; at = journal.find("deliver 203", at + 1))
      ++n;
    return n;
  }
};

TEST_F(Router, UnknownAndBrokenRepliesAreDroppedAndTheNextStillCounts) {
  // The count takes in the whole journal, so only the difference from this starting value belongs
  // to the pushes below.
  const size_t before = Deliveries();
  for (const char *text : {"<Rsp ID=\"4000\"><Data a=\"1\"/></Rsp>", "not xml", "<Rsp><Data/></Rsp>",
                           "<Rsp ID=\"1001\"", "<Rsp ID=\"3003\"/>"})
    broker_->Push(text);
  // A broken text counts as a delivery too: before + 5 means that all five pushes arrived, not
  // that they were understood.
  ASSERT_TRUE(WaitFor([&] { return Deliveries() == before + 5; }));
  // 3003 was pushed last, so its box can only appear if the four texts before it did not stop the
  // router.
  ASSERT_TRUE(WaitFor([] { return platform::HeadlessMessageBoxes().Boxes().size() == 1; }));
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  EXPECT_EQ(boxes[0].text, "VEXO_LL_VARIETYPARAMINFO");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].type, MB_OK);
  EXPECT_TRUE(Events().empty());
  char investor[16];
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_STREQ(investor, "F8001") << "the login stands";
  const std::string log = TradeLog();
  size_t broken = 0;
  // The whole log is searched, so anything else that writes these two characters changes the
  // count.
  for (size_t at = log.find("2|"); at != std::string::npos; at = log.find("2|", at + 1)) ++broken;
  EXPECT_EQ(broken, 3u) << log;
}

TEST_F(Router, TheNoticeOf3003WaitsForItsOkWithoutHoldingUpTheRepliesAfterIt) {
  HeldBoxes held;
  platform::SetMessageBoxHandler(&held);
  const size_t before = Deliveries();
  broker_->Push("<Rsp ID=\"3003\"/>");
  broker_->Push("<Rsp ID=\"3003\"/>");
  broker_->Push("<Rsp ID=\"4000\"/>");
  // EXPECT rather than ASSERT: a failure must not leave the test before Release and the handler's
  // reset, or boxes would still be waiting in a destroyed local.
  EXPECT_TRUE(WaitFor([&] { return Deliveries() == before + 3; })) << "the replies went on";
  // Neither box can return before Release, so two shown at once means that each notice waits on a
  // thread of its own.
  EXPECT_TRUE(WaitFor([&] { return held.Shown() == 2; }));
  // Has to come before FreeLibrary, which would not return while the boxes are held.
  held.Release();
  Finalize();
  FreeLibrary(module_);  // waits for the notices
  module_ = nullptr;
  platform::SetMessageBoxHandler(nullptr);
}

TEST_F(Router, LinkEventsAndTheFirstObjectsEventsChangeNothing) {
  broker_->Stop();  // event 202 on the trader, and the session hears of it
  // The wait comes first, since the checks for no events and no boxes would pass trivially before
  // 202 had arrived.
  EXPECT_TRUE(WaitFor([&] { return ComponentJournal().find("deliver 202") != std::string::npos; }));
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  char investor[16];
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_STREQ(investor, "F8001");
}

TEST(XmlGetValue, ReadsTheRootsOrAChildsAttributeWithinTheBuffer) {
  const char *reply = "<Rsp ID=\"2001\" ErrCode=\"\" Msg=\"已报\"><Data SysDate=\"20240603\" FirmID=\"F1\"/>"
                      "<Data SysDate=\"second\"/><Other x=\"1\"/></Rsp>";
  struct Case {
    const char *element, *attribute, *kind;
    size_t size;
    bool found;
    const char *out;
  };
  // Kind "1" reads the root and ignores the element name; "2" reads the first child of that name,
  // or the first child at all when the name is null; "3" finds nothing. The size counts the
  // terminator, so 5 cuts 20240603 to 2024 and still reports success.
  const Case cases[] = {
      {"ignored", "ID", "1", 16, true, "2001"},
      {nullptr, nullptr, "1", 16, true, "2001"},  // the root's first attribute
      {nullptr, "ErrCode", "1", 16, true, ""},
      {nullptr, "Msg", "1", 16, true, "已报"},
      {nullptr, "id", "1", 16, false, "untouched"},  // case-sensitive
      {nullptr, "I", "1", 16, false, "untouched"},   // the whole name
      {"Data", "SysDate", "2", 16, true, "20240603"},
      {"Data", "SysDate", "2", 5, true, "2024"},
      {nullptr, "FirmID", "2", 16, true, "F1"},  // the first child
      {"Other", nullptr, "2", 16, true, "1"},
      {"data", "SysDate", "2", 16, false, "untouched"},
      {"Missing", "SysDate", "2", 16, false, "untouched"},
      {"Data", "SysDate", "3", 16, false, "untouched"},
  };
  for (const Case &c : cases) {
    char out[16];
    // Refilled for each case, so that a failed read shows whether it left the buffer alone.
    std::strcpy(out, "untouched");
    EXPECT_EQ(traxil::XmlGetValue(reply, c.element, c.attribute, c.kind, out, c.size), c.found)
        << (c.element ? c.element : "-") << " " << (c.attribute ? c.attribute : "-");
    EXPECT_STREQ(out, c.out) << (c.element ? c.element : "-") << " " << (c.attribute ? c.attribute : "-");
  }
  char out[16] = "untouched";
  EXPECT_FALSE(traxil::XmlGetValue("<<broken", nullptr, "ID", "1", out, sizeof out));
  EXPECT_FALSE(traxil::XmlGetValue("  ", nullptr, "ID", "1", out, sizeof out));
  EXPECT_STREQ(out, "untouched");
  EXPECT_TRUE(traxil::XmlGetValue("  <R ID=\"7\"/>", nullptr, "ID", "1", out, sizeof out)) << "leading blanks";
  EXPECT_STREQ(out, "7");
}

}  // namespace
