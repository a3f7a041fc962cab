// The server speed test against stand-ins that answer the server-time echo
// after a set delay, and the line texts of both test forms.
#include <memory>

#include "netclient/NetMessages.h"
#include "netclient/ServerList.h"
#include "netclient/SpeedTestSession.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;

namespace {

// No form takes part: the fixture writes the server list into the ini file, and RunTest carries
// the posted results back into the session.
class SpeedTestTest : public LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    Write(kServerIni, "SpeedTest", "SpeedTestCount", "3");
    Write(kServerIni, "SpeedTest", "TestInterval", "20");
  }
  // A listed server answering after `delayMs`; -1: nothing listens.
  void AddServer(const char *name, int delayMs, bool echo = true) {
    // Taken before either counter grows, so entries are numbered 0, 1, 2 in the order of the
    // calls, whether a server runs or not. With one running and one dead server the next gets 1 +
    // 1 = 2.
    const int i = static_cast<int>(servers_.size() + dead_);
    // Stays in force when delayMs is negative, so the connection finds nothing listening.
    uint16_t port = DeadPort();
    if (delayMs >= 0) {
      servers_.push_back(std::make_unique<mdserver::InfoServer>());
      ASSERT_TRUE(servers_.back()->Start());
      servers_.back()->AnswerServerTime(delayMs, echo);
      port = servers_.back()->Port();
    } else {
      ++dead_;
    }
    Write(kServerIni, "RIGHT", ("svraddr" + std::to_string(i)).c_str(), "127.0.0.1");
    Write(kServerIni, "RIGHT", ("company" + std::to_string(i)).c_str(), name);
    Write(kServerIni, "RIGHT", ("svrport" + std::to_string(i)).c_str(), std::to_string(port));
  }
  // Runs a whole test as a form does, feeding it the posted results.
  std::vector<ServerEntry> RunTest(SpeedTestSession &session) {
    std::vector<ServerEntry> list = ReadServerList();
    // The speeds end up in this list, which is why it is returned once the test is over.
    session.Start(main_, list, 0);
    // The log is read from the beginning on every turn; this position, kept across turns, makes
    // sure each result is fed to the session once.
    size_t seen = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
          const auto log = wintest::Log();
          for (; seen < log.size(); ++seen)
            if (log[seen].hwnd == main_ && log[seen].message == WM_SPEED_TEST_RESULT)
              session.OnResult(static_cast<int>(static_cast<LONG_PTR>(log[seen].wParam)),
                               static_cast<int>(log[seen].lParam));
          return !session.Testing();
        },
        8000));
    return list;
  }
  std::vector<std::unique_ptr<mdserver::InfoServer>> servers_;
  int dead_ = 0;
};

TEST_F(SpeedTestTest, TheFastestServerIsChosenAndFailuresNeverAre) {
  AddServer("北京电信", 120);
  AddServer("上海网通", -1);
  AddServer("广州电信", 30);
  AddServer("深圳网通", 40, false);  // answers with a time it was never sent
  SpeedTestSession session;
  // A reply cannot come back sooner than its delay, which gives the lower bounds. Failures of
  // either kind are stored as 2000: the dead server, and the one whose 40 ms answer does not echo
  // the time it was sent.
  const std::vector<ServerEntry> list = RunTest(session);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(session.Fastest(), 2);
  EXPECT_GE(list[0].speed, 120);
  EXPECT_LT(list[0].speed, 400);
  EXPECT_EQ(list[1].speed, 2000);
  EXPECT_GE(list[2].speed, 30);
  EXPECT_LT(list[2].speed, 100);
  EXPECT_EQ(list[3].speed, 2000);

  // Failed servers are written as well, so entry 1 is stored with its 2000.
  WriteServerSpeeds(list);
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed1"), "2000");
  EXPECT_EQ(ReadServerList()[2].speed, list[2].speed);
}

TEST_F(SpeedTestTest, StoppingEndsEveryThreadAtOnce) {
  Write(kServerIni, "SpeedTest", "TestInterval", "60000");
  AddServer("北京电信", 0);
  std::vector<ServerEntry> list = ReadServerList();
  SpeedTestSession session;
  session.Start(main_, list, 0);
  EXPECT_TRUE(session.Testing());
  // Testing() has to be false as soon as Stop returns, with no message pumped in between.
  session.Stop();  // in the middle of a one-minute pause
  EXPECT_FALSE(session.Testing());
}

// 0 means untested, -1 under test, and 2000 or more failed. The padding shrinks as the text or the
// list grows: "30ms" with 4 servers has 16 spaces, "120ms" with 6 has 16 - 1 for the extra digit -
// 2 for the longer list = 13.
TEST(SpeedLineText, EachStateInBothForms) {
  struct Case {
    int speed;
    bool login;
    size_t listed;
    std::string line;
  } cases[] = {
      {0, false, 4, "北京电信"},
      {-1, false, 4, "北京电信" + std::string(18, ' ') + "正在测试"},
      {2000, false, 4, "北京电信" + std::string(18, ' ') + "测试失败"},
      {2500, true, 4, "北京电信" + std::string(27, ' ') + "  测试失败"},
      {-1, true, 6, "北京电信" + std::string(25, ' ') + "  正在测试"},
      {30, false, 4, "北京电信" + std::string(16, ' ') + "30ms  很快"},
      {75, true, 4, "北京电信" + std::string(25, ' ') + "75ms    一般"},
      {120, false, 6, "北京电信" + std::string(13, ' ') + "120ms  较慢"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SpeedLineText("北京电信", c.speed, c.login, c.listed), c.line) << c.speed << " " << c.login;
}

}  // namespace
