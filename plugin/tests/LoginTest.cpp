// The login of the built plug-in through the component stand-in to the
// broker server stand-in over loopback: event 9, the trade date and the
// broker's account id, the failures with their boxes, the finalise.
#include <cstring>
#include <sstream>
#include <thread>

#include "plugin/tests/LoginFixture.h"

using namespace logintest;

namespace {

class Login : public LoginFixture {};

// Follows one whole session: the login with its event and getters, the threads used, the
// registration, the finalise, the log, and a second login in the same loaded library.
TEST_F(Login, LogsInOverLoopbackPostsEventNineAndFinalisesCleanly) {
  StartBroker();
  Load();
  // A message waiting before the call is still there after it: the reply
  // came while the caller waited without pumping.
  PostMessageA(window_, WM_USER + 7, 0, 0);
  ASSERT_EQ(Initialize("8001", "secret"), 0);

  MSG waiting;
  EXPECT_TRUE(PeekMessageA(&waiting, window_, WM_USER + 7, WM_USER + 7, PM_REMOVE));
  std::vector<MSG> events = Events();
  // Exactly one event: a second one would mean that the reply was handled twice.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].wParam, static_cast<WPARAM>(TEV_LOGIN_DONE));
  const auto *login = reinterpret_cast<const CVexoLoginField *>(events[0].lParam);
  ASSERT_NE(login, nullptr);
  // Only the two state characters are compared, so the check does not depend on a terminator after
  // them.
  EXPECT_EQ(std::string(login->LoginState, 2), "01");
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(login->reserved1), 30), std::string(30, '\0'));
  // The file is named by the broker's id F8001, not by the typed 8001.
  EXPECT_STREQ(login->MessageFile, ".\\F8001.txt");

  char date[9] = {}, investor[16] = {};
  Get<decltype(::GetTradeDate)>("GetTradeDate")(date);
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_STREQ(date, "20240603");
  EXPECT_STREQ(investor, "F8001");
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());

  // Reply 1001 ran on the component's event thread, not the caller's.
  std::ostringstream me;
  // The id is printed as text so that it can be searched for in the component's journal.
  me << std::this_thread::get_id();
  const std::string component = ComponentJournal();
  // The login call itself runs on the caller's thread. The blank after the id keeps a longer id
  // with the same beginning from matching.
  EXPECT_NE(component.find("login 127.0.0.1:" + std::to_string(broker_->Port()) + " wait=10000 result=0 thread=" +
                           me.str() + " "),
            std::string::npos)
      << component;
  const size_t delivered = component.find("deliver 203 thread=");
  // Without this check the next one would also pass when event 203 was never delivered.
  ASSERT_NE(delivered, std::string::npos) << component;
  EXPECT_EQ(component.find("deliver 203 thread=" + me.str() + " "), std::string::npos) << component;

  // The registration is asked of the shell, elevated as on Windows above 5,
  // and starts nothing.
  const std::vector<platform::ShellCall> shell = platform::ShellCalls();
  ASSERT_EQ(shell.size(), 1u);
  EXPECT_EQ(shell[0].verb, "runas");
  EXPECT_EQ(shell[0].mask, ULONG{0x500});
  EXPECT_EQ(shell[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(shell[0].file, "regsvr32");
  EXPECT_EQ(shell[0].parameters.substr(0, 3), "/S ");
  // "TradeCOM.dll" has 12 characters; the folder before it changes with each run, so only the
  // start and the end are compared.
  EXPECT_EQ(shell[0].parameters.substr(shell[0].parameters.size() - 12), "TradeCOM.dll");

  // The event's record comes from the plug-in's pool, so it is given back before Finalize, which
  // destroys the pool.
  Get<decltype(::TraderDllFree)>("TraderDllFree")(reinterpret_cast<void *>(events[0].lParam));
  Finalize();
  EXPECT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), trader::kNotInitialised);
  EXPECT_EQ(Get<decltype(::TraderDllAlloc)>("TraderDllAlloc")(), nullptr) << "the pool is gone";
  EXPECT_TRUE(WaitFor([&] { return broker_->OpenConnections() == 0; })) << "the component's connection closed";
  // The buffer is filled with x first, so 16 zeros afterwards prove that the call cleared all of
  // it.
  std::memset(investor, 'x', sizeof investor);
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_EQ(std::string(investor, 16), std::string(16, '\0'));
  Get<decltype(::GetTradeDate)>("GetTradeDate")(date);
  EXPECT_STREQ(date, "20240603") << "the trade date stays";

  const std::string log = TradeLog();
  // Each search starts where the last line was found, so the lines must come in this order; others
  // may stand between them.
  size_t at = 0;
  for (const char *line : {"0|0|开始登录交易\n", "0|登录请求\n", "0|请求登录响应\n", "0|日期:20240603 请求登录成功\n",
                           "0|登录请求成功\n", "0|0|退出交易\n"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in\n" << log;
    if (found != std::string::npos) at = found;
  }
  // The password must appear in neither log; the broker's journal shows only its length, *6 for
  // the six letters of "secret".
  EXPECT_EQ(log.find("secret"), std::string::npos);
  bool journalled = false;
  for (const std::string &line : broker_->Journal()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    journalled |= line.find("Password=\"*6\"") != std::string::npos;
  }
  EXPECT_TRUE(journalled);

  // A second login works as the first.
  ASSERT_EQ(Initialize("8001", "secret"), 0);
  EXPECT_EQ(Events().size(), 1u);
  // The broker counts connections over its whole life, so the second login makes 2.
  EXPECT_EQ(broker_->Connections(), 2);
}

TEST_F(Login, TheLoginTakesServerOneOfTheListAndKeepsTheTypedTextsWithinTheirFields) {
  // No port key: 51000, where nothing listens; the login fails at once.
  platform::testing::TempDir::Write("../CFG/Consign.ini", "[TALVORA]\r\nGroup1s1=127.0.0.1\r\n");
  Load();
  const std::string typed(20, '7');
  // The typed id has 20 characters and the password 50, both longer than the fields that keep
  // them.
  EXPECT_EQ(Initialize(typed.c_str(), std::string(50, 'p').c_str()), trader::kLoginFailed);
  EXPECT_NE(ComponentJournal().find("login 127.0.0.1:51000 wait=10000 result=-1"), std::string::npos)
      << ComponentJournal();
  // The folder is named by the first 15 characters.
  EXPECT_TRUE(std::filesystem::is_directory("../user/" + typed.substr(0, 15)));
  EXPECT_FALSE(std::filesystem::exists("../user/" + typed));

  broker::Options options = DefaultBroker();
  // Two accounts tell cut texts from whole ones: 15 and 40 characters would log in to an account
  // with an empty id, and only the full 20 and 50 give "LONG".
  options.accounts.push_back({std::string(15, '7'), std::string(40, 'p'), ""});
  options.accounts.push_back({typed, std::string(50, 'p'), "LONG"});
  StartBroker(options);
  platform::HeadlessMessageBoxes().Clear();
  ASSERT_EQ(Initialize(typed.c_str(), std::string(50, 'p').c_str()), 0) << "the login gets the typed texts";
  char investor[16];
  Get<decltype(::GetInvestor)>("GetInvestor")(nullptr, investor, nullptr);
  EXPECT_STREQ(investor, "LONG");
}

TEST_F(Login, ABrokerAccountIdThatIsNoPlainFileNameKeepsTheTypedId) {
  broker::Options options = DefaultBroker();
  // Used in a file name, this id would lead out of the folder, so the plug-in has to fall back to
  // the typed 8001.
  options.accounts = {{"8001", "secret", "..\\..\\x"}};
  StartBroker(options);
  Load();
  ASSERT_EQ(Initialize(), 0);
  std::vector<MSG> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const CVexoLoginField *>(events[0].lParam)->MessageFile, ".\\8001.txt");
  EXPECT_NE(TradeLog().find("..\\..\\x"), std::string::npos) << "the refused id is logged";
}

TEST_F(Login, ASuccessfulReplyWithoutDataKeepsTheTypedIdAndTheDateAndABrokenTextBeforeItChangesNothing) {
  broker::Options options = DefaultBroker();
  // The success reply carries neither an id nor a date, and a text that does not parse comes
  // before it. The login must still succeed, with the broken text only logged.
  options.noData = true;
  options.malformedFirst = true;
  StartBroker(options);
  Load();
  char before[9] = {}, after[9] = {};
  // The date is read before the login, so the later comparison holds whatever value the library
  // starts with.
  Get<decltype(::GetTradeDate)>("GetTradeDate")(before);
  ASSERT_EQ(Initialize(), 0);
  std::vector<MSG> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const CVexoLoginField *>(events[0].lParam)->MessageFile, ".\\8001.txt");
  Get<decltype(::GetTradeDate)>("GetTradeDate")(after);
  EXPECT_STREQ(after, before);
  // The dispatcher writes this line with code 0 and a text starting "2|", which the log shows as
  // "0|2|".
  EXPECT_NE(TradeLog().find("0|2|"), std::string::npos) << "the broken text is logged";
}

// One way for a login to fail: how the component and the broker are set, and the text its box must
// show. A null broker function leaves the default account as it is.
struct Failure {
  const char *name;
  const char *knobs;  // of the component stand-in
  void (*broker)(broker::Options &);
  bool listening;
  const char *text;
};

TEST_F(Login, EveryFailedLoginShowsItsBoxFinalisesAndLeavesTheRequestsClosed) {
  const char *timeout = "登录已经超时，无法连接交易服务器";
  // A refusal by the broker shows the broker's own text; a call, object or link that fails shows
  // the timeout text. The first case has ErrCode 0 and still fails, so the presence of the code
  // decides, not its value.
  const Failure cases[] = {
      {"1001 with ErrCode 0", "", [](broker::Options &o) { o.hasErrCode = true, o.errCode = "0", o.errMsg = "密码错误"; },
       true, "密码错误"},
      {"1001 with ErrCode -5", "", [](broker::Options &o) { o.hasErrCode = true, o.errCode = "-5", o.errMsg = "冻结"; },
       true, "冻结"},
      {"wrong password", "", [](broker::Options &o) { o.accounts[0].password = "other"; }, true, "资金帐号或密码错误"},
      {"login result -1", "login-fails", nullptr, true, timeout},
      {"login fails as a call", "login-hresult", nullptr, true, timeout},
      {"no second object", "no-trader", nullptr, true, timeout},
      {"no connection point", "no-point", nullptr, true, timeout},
      {"server not listening", "", nullptr, false, timeout},
      {"dropped connection", "", [](broker::Options &o) { o.dropOnLogin = true; }, true, timeout},
  };
  // The library is loaded once for all the cases, so each failure must also leave it fit for the
  // next attempt.
  Load();
  for (const Failure &c : cases) {
    SCOPED_TRACE(c.name);
    setenv("VEXON_TRADECOM", c.knobs, 1);
    broker::Options options = DefaultBroker();
    if (c.broker) c.broker(options);
    StartBroker(options);
    // Stopped only after its port went into the server list, so the login tries a port where
    // nothing listens any more.
    if (!c.listening) broker_->Stop();
    platform::HeadlessMessageBoxes().Clear();
    EXPECT_EQ(Initialize(), trader::kLoginFailed);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    // Asserted, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window_);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "交易登录失败");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR | MB_TOPMOST);
    // A failed login reports by its box and return value only, never by an event as well.
    EXPECT_TRUE(Events().empty());
    // The refused query and the null block show that the failure has finalised the plug-in:
    // requests are closed and the pool is gone.
    EXPECT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), trader::kNotInitialised);
    EXPECT_EQ(Get<decltype(::TraderDllAlloc)>("TraderDllAlloc")(), nullptr);
    broker_->Stop();
  }
}

TEST_F(Login, NoLoginReplyWithinFiveSecondsIsATimeout) {
  broker::Options options = DefaultBroker();
  // The login call succeeds here, but reply 1001 never follows, so the plug-in's own wait must run
  // out. The test really takes that long.
  options.no1001 = true;
  StartBroker(options);
  Load();
  EXPECT_EQ(Initialize(), trader::kLoginFailed);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "登录已经超时，无法连接交易服务器");
  EXPECT_NE(TradeLog().find("1|登录交易失败"), std::string::npos);
}

TEST_F(Login, WithoutTheComponentTheLoginStopsAtItsFirstStep) {
  // Removes the link made by SetUp before anything is loaded, so the component is missing from the
  // program folder.
  std::filesystem::remove("TradeCOM.so");
  Load();
  EXPECT_EQ(Initialize(), trader::kComponentMissing);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // This box has no owner, unlike those of the later failures, which belong to the caller's
  // window.
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].text, "没有找到TradeCOM.dll");
  EXPECT_EQ(boxes[0].caption, "登录");
  EXPECT_EQ(boxes[0].type, MB_OK);
  // No registration was asked for and no investor folder made, so the login stopped before both
  // steps.
  EXPECT_TRUE(platform::ShellCalls().empty());
  EXPECT_FALSE(std::filesystem::exists("../user/8001"));
}

TEST_F(Login, ASecondLoginOrBadArgumentsRefuseAfterTheFoldersAndTheServerIndex) {
  StartBroker();
  Load();
  ASSERT_EQ(Initialize(), 0);
  // Drains the first login's event, so the last check of this test sees only what the refused
  // calls might post.
  Events();
  struct Case {
    const char *name;
    HWND window;
    UINT message;
    const char *password;
  };
  // The new ini path shows how far a refused call gets: its folder and file appear although the
  // login is turned down.
  EXPECT_EQ(Initialize("8001", "secret", "..\\again\\Consign.ini"), trader::kAlreadyOrBadArgument);
  EXPECT_TRUE(std::filesystem::exists("../again/8001/FilesCop.ied")) << "steps 1 to 6 ran";
  // Ends the first login, so the refusals below come from the arguments and not from a login still
  // open.
  Finalize();
  const Case cases[] = {{"no window", nullptr, WM_TRADE_EVENT, "secret"},
                        {"message 0", window_, 0, "secret"},
                        {"no password", window_, WM_TRADE_EVENT, nullptr},
                        {"empty password", window_, WM_TRADE_EVENT, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearShellCalls();
    // Called directly, since Initialize would put the fixture's window in place of the null one
    // and has no server index to set.
    EXPECT_EQ(Get<decltype(::TradeInitialize)>("TradeInitialize")(c.window, c.message, 3, "8001", c.password, "",
                                                                  "..\\user\\Consign.ini"),
              trader::kAlreadyOrBadArgument);
    // The registration is asked for before the arguments are checked, so even a refused call makes
    // one shell call.
    EXPECT_EQ(platform::ShellCalls().size(), 1u);
    // The index 3 passed above is already written to the ini file when the call refuses.
    EXPECT_NE(Read("../user/Consign.ini").find("server=3"), std::string::npos);
    EXPECT_EQ(Get<decltype(::QueryContract)>("QueryContract")(), trader::kNotInitialised);
  }
  EXPECT_TRUE(Events().empty());
}

}  // namespace

namespace {

// The reply comes while the caller waits in its 5-second wait: the broker
// holds it back and lets it go later.
TEST_F(Login, AReplyHeldBackWithinTheWaitStillLogsIn) {
  broker::Options options = DefaultBroker();
  options.stepMode = true;
  StartBroker(options);
  Load();
  // Armed before the login, because Initialize blocks this thread until the reply is there.
  broker_->ReleaseAfter(300);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Initialize(), 0);
  // The clock starts slightly after the 300 ms do, so 250 leaves a margin and still proves that
  // the login waited.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(Events().size(), 1u);
  // Nothing is left in the broker's queue, so the login used the reply that was held back.
  EXPECT_EQ(broker_->Queued(), 0u);
}

}  // namespace
