#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netclient/ClockCheck.h"
#include "netclient/tests/LinkPeer.h"
#include "platform/win/WinMessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinTime.h"

using linktest::UdpPeer;
using platform::testing::TempDir;

namespace {

SYSTEMTIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

// A time server on 127.0.0.1 that answers each request as a server whose
// clock is `offset` seconds ahead of the client's transmit time stamp and
// that spends `processing` seconds between receiving and answering.
class SntpStandIn {
 public:
  // The thread enters Serve() at once, possibly before the constructor returns, so whatever
  // Serve() touches must be ready by then; see the order of the fields.
  SntpStandIn() : thread_([this] { Serve(); }) {}
  // Serve() looks at stop_ between receives, so the join waits about one receive timeout of 50 ms
  // at worst, not for the whole loop.
  ~SntpStandIn() {
    stop_ = true;
    thread_.join();
  }
  // The running thread holds this object's address, so a copy or a move would leave it working on
  // the wrong object.
  SntpStandIn(const SntpStandIn &) = delete;
  SntpStandIn &operator=(const SntpStandIn &) = delete;

  uint16_t Port() const { return peer_.Port(); }
  // Sets both numbers and the mode under the mutex that Serve() holds while it builds a reply, so
  // a reply can't mix the offset of one case with the processing time of another.
  void Answer(double offset, double processing = 0) {
    std::lock_guard lock(mutex_);
    offset_ = offset;
    processing_ = processing;
    mode_ = kAnswer;
  }
  // No lock is needed for the mode alone, because it is atomic.
  void StaySilent() { mode_ = kSilent; }
  void AnswerShort() { mode_ = kShort; }
  // Returns a copy made under the lock, since the server thread may append to the list at any
  // moment.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  enum Mode { kAnswer, kSilent, kShort };

  void Serve() {
    peer_.SetTimeout(50);
    // 1200 passes of at most 50 ms make 60 seconds. The limit ends the thread even if nobody sets
    // stop_.
    for (int pass = 0; pass < 1200 && !stop_; ++pass) {  // at most a minute
      uint16_t from = 0;
      std::string request = peer_.Receive(&from);
      // An empty result means that the wait ran out; going round again is what gives stop_ its
      // turn.
      if (request.empty()) continue;
      std::lock_guard lock(mutex_);
      // Recorded before the mode is looked at, so requests that get no answer or a short one are
      // counted as well.
      requests_.push_back(request);
      if (mode_ == kSilent || request.size() < 48) continue;
      if (mode_ == kShort) {
        // Ten bytes are less than the 48-byte SNTP header, so the client has to refuse the reply
        // by its length.
        peer_.SendTo(from, std::string(10, '\x1C'));
        continue;
      }
      std::string reply(48, '\0');
      reply[0] = 0x1C;  // leap indicator 0, version 3, server
      reply[1] = 2;
      reply.replace(24, 8, request.substr(40, 8));  // originate: the client's transmit stamp
      NtpTimestamp sent = NtpTimestamp::FromNetwork(reinterpret_cast<const uint8_t *>(request.data() + 40));
      // With offset 600 and processing 0.004, a request sent at T is stamped as received at T +
      // 600 and as answered at T + 600.004.
      NtpTimestamp received = NtpTimestamp::AddSeconds(sent, offset_);
      NtpTimestamp answered = NtpTimestamp::AddSeconds(received, processing_);
      uint8_t bytes[8];
      received.ToNetwork(bytes);
      reply.replace(32, 8, reinterpret_cast<const char *>(bytes), 8);
      answered.ToNetwork(bytes);
      reply.replace(40, 8, reinterpret_cast<const char *>(bytes), 8);
      // The 20 extra bytes make the datagram 68 bytes long, so a good answer also shows that the
      // client accepts more than the bare 48-byte header.
      peer_.SendTo(from, reply + std::string(20, '\0'));
    }
  }

  UdpPeer peer_;
  std::mutex mutex_;
  double offset_ = 0;
  double processing_ = 0;
  std::atomic<Mode> mode_{kAnswer};
  std::vector<std::string> requests_;
  std::atomic<bool> stop_{false};
  // Must stay the last field. Members are initialized in the order of declaration, and the thread
  // uses the socket, the mutex and the flags as soon as it starts.
  std::thread thread_;
};

// Sockets for the test's lifetime, before the stand-in makes its own.
struct WinsockScope {
  WinsockScope() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(0x0202, &data), 0);
  }
  ~WinsockScope() { WSACleanup(); }
};

// The order of the members matters. Winsock is started before server_ opens its socket, and
// because destruction runs backwards, the server thread is joined before WSACleanup. In the same
// way scoped_ goes before the clock_ it refers to. The clock starts with a bias of -480 minutes,
// which is UTC+8, so a test that wants another zone must set it.
class ClockCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }
  void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }

  TempDir dir_;
  WinsockScope winsock_;
  platform::ManualClock clock_{1000, platform::SystemTimeToMicros(Utc(2024, 3, 5, 6, 7, 8, 250)), -480};
  platform::ScopedClock scoped_{clock_};
  SntpStandIn server_;
  SntpClient quick_{300};
};

}  // namespace

TEST(NtpTimestamp, DaysAndTimesConvertBothWays) {
  // 2415021 is the Julian day of the NTP epoch, 1 January 1900. The expected seconds further down
  // are counted from it.
  EXPECT_EQ(DateToJulianDay(1900, 1, 1), 2415021);
  EXPECT_EQ(DateToJulianDay(2000, 3, 1) - DateToJulianDay(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DateToJulianDay(1900, 3, 1) - DateToJulianDay(1900, 2, 28), 1);  // 1900 is not
  // Walks through 201 years day by day, including 2100, which is divisible by 4 but is no leap
  // year. The assertion stops at the first wrong day instead of reporting thousands.
  for (int64_t day = DateToJulianDay(1900, 1, 1); day < DateToJulianDay(2101, 1, 1); ++day) {
    int y, m, d;
    JulianDayToDate(day, y, m, d);
    ASSERT_EQ(DateToJulianDay(y, m, d), day) << y << "-" << m << "-" << d;
  }

  SYSTEMTIME t = Utc(2024, 3, 5, 6, 7, 8, 0);
  NtpTimestamp stamp = NtpTimestamp::FromSystemTime(t);
  // 5 March 2024 is day 45354 after the epoch, which gives 3918585600 seconds; 06:07:08 adds
  // 22028. The sum 3918607628 still fits in 32 unsigned bits but not in 31, hence the unsigned
  // cast.
  EXPECT_EQ(stamp.seconds, static_cast<uint32_t>((DateToJulianDay(2024, 3, 5) - 2415021) * 86400 + 6 * 3600 + 7 * 60 + 8));
  EXPECT_EQ(stamp.fraction, 0u);
  // A millisecond is not a whole number of 2^-32 units, so cutting off in both directions could
  // return 1 ms less. The loop demands that each value comes back unchanged and that 999 ms
  // doesn't spill into the next second.
  for (WORD ms = 0; ms < 1000; ++ms) {
    t.wMilliseconds = ms;
    SYSTEMTIME back = NtpTimestamp::FromSystemTime(t).ToSystemTime();
    ASSERT_EQ(back.wMilliseconds, ms);
    ASSERT_EQ(back.wSecond, 8);
  }
  // Half a second is exactly 2^31 units here. AddSeconds scales by 2^32 - 1 instead and ends one
  // unit lower for the same half second, as the next test shows.
  EXPECT_EQ(NtpTimestamp::FromSystemTime(Utc(2024, 3, 5, 0, 0, 0, 500)).fraction, 2147483648u);
  SYSTEMTIME back = stamp.ToSystemTime();
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 3);
  EXPECT_EQ(back.wDay, 5);
  EXPECT_EQ(back.wHour, 6);
  EXPECT_EQ(back.wDayOfWeek, 2);  // a Tuesday
  // The largest fraction must give 999. Rounding up would give 1000, which is not a valid
  // wMilliseconds.
  EXPECT_EQ((NtpTimestamp{0, 0xFFFFFFFFu}.ToSystemTime().wMilliseconds), 999);

  uint8_t bytes[8];
  // Pins the network byte order: the most significant byte comes first in both words.
  NtpTimestamp{0x01020304, 0xA0B0C0D0}.ToNetwork(bytes);
  const uint8_t expected[8] = {1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  NtpTimestamp read = NtpTimestamp::FromNetwork(expected);
  EXPECT_EQ(read.seconds, 0x01020304u);
  EXPECT_EQ(read.fraction, 0xA0B0C0D0u);
}

TEST(NtpTimestamp, DifferencesAndSums) {
  NtpTimestamp a{1000, 0x80000000u};
  NtpTimestamp b{998, 0};
  // a is 1000.5 s and b is 998 s, so the result is 2.5, and it must be signed when the operands
  // are swapped.
  EXPECT_NEAR(NtpTimestamp::Difference(a, b), 2.5, 1e-9);
  EXPECT_NEAR(NtpTimestamp::Difference(b, a), -2.5, 1e-9);
  NtpTimestamp back = NtpTimestamp::AddSeconds(a, -0.25);
  EXPECT_EQ(a.Value() - back.Value(), 1073741823u);  // 0 whole seconds and 0.25 x (2^32 - 1) units
  NtpTimestamp ahead = NtpTimestamp::AddSeconds(b, 600.5);
  // The 600 whole seconds go to the seconds, 998 + 600 = 1598. The half becomes 0.5 x (2^32 - 1) =
  // 2147483647.5, cut to 2147483647.
  EXPECT_EQ(ahead.seconds, 1598u);
  EXPECT_EQ(ahead.fraction, 2147483647u);
}

TEST_F(ClockCheckTest, AQueryMeasuresOffsetAndDelay) {
  server_.Answer(600, 0.004);
  SntpResult result;
  ASSERT_TRUE(QuerySntpTime(quick_, "127.0.0.1", &result, server_.Port()));
  std::vector<std::string> requests = server_.Requests();
  // Stops the test here if the list is empty, because the next line takes its first element.
  ASSERT_EQ(requests.size(), 1u);
  const std::string &request = requests[0];
  ASSERT_EQ(request.size(), 48u);
  EXPECT_EQ(static_cast<uint8_t>(request[0]), 0x1B);
  EXPECT_EQ(request.find_first_not_of('\0', 1), 40u);  // the transmit stamp is the only other field
  EXPECT_EQ(NtpTimestamp::FromNetwork(reinterpret_cast<const uint8_t *>(request.data() + 40)).Value(),
            NtpTimestamp::Now().Value());

  // The manual clock stands still, so the reply arrives at the originate time.
  EXPECT_EQ(result.leapIndicator, 0);
  EXPECT_EQ(result.stratum, 2);
  EXPECT_EQ(result.destination.Value(), result.originate.Value());
  // The offset is the mean of received - originate and answered - destination: (600 + 600.004) / 2
  // = 600.002.
  EXPECT_NEAR(result.localClockOffset, ((600.0) + (600.004)) / 2, 1e-6);
  // The delay is the time away less the server's processing time. No time passes on the client's
  // clock, so the result is negative here, and it must not be clamped to 0.
  EXPECT_NEAR(result.roundTripDelay, 0 - 0.004, 1e-6);
}

TEST_F(ClockCheckTest, FailuresKeepTheirReason) {
  server_.StaySilent();
  SntpResult result;
  EXPECT_FALSE(QuerySntpTime(quick_, "127.0.0.1", &result, server_.Port()));
  // The error code has to survive whatever QuerySntpTime does after the timeout, since callers
  // read the reason after it returns.
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  server_.AnswerShort();
  EXPECT_FALSE(QuerySntpTime(quick_, "127.0.0.1", &result, server_.Port()));
  EXPECT_NE(WSAGetLastError(), 0);
  // The replaced resolver makes the lookup fail without asking a real name server. It is taken out
  // again below, and as the check between is an EXPECT, that line is reached even when the check
  // fails.
  platform::SetNameResolver([](const std::string &, ULONG *) { return false; });
  EXPECT_FALSE(QuerySntpTime(quick_, "time.invalid", &result, server_.Port()));
  platform::SetNameResolver(nullptr);
}

TEST_F(ClockCheckTest, InUtc8AnOffsetFrom5MinutesToAnHourIsOfferedAndEveryAnswerIsTold) {
  // The limits go by the size of the offset, not its sign: 300 is inside and 299 is not, 3599 is
  // inside and 3600 is not. -600 is offered like 600, and -3600.5 is left alone like 3600. Outside
  // the range the step is kClockFine even though the clock is wrong.
  struct Case {
    double offset;
    int answer;  // 0: no question expected
    ClockCheckOutcome::Step step;
  } cases[] = {
      {299, 0, ClockCheckOutcome::kClockFine},         {300, IDNO, ClockCheckOutcome::kClockDeclined},
      {3599, IDYES, ClockCheckOutcome::kClockAdjusted}, {3600, 0, ClockCheckOutcome::kClockFine},
      {-600, IDYES, ClockCheckOutcome::kClockAdjusted}, {-3600.5, 0, ClockCheckOutcome::kClockFine},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    platform::HeadlessMessageBoxes().Clear();
    platform::SetProgramClockOffset(0);
    // The answer has to be queued before the check runs, because the headless box takes it from
    // the queue when the question comes up.
    if (c.answer) platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    server_.Answer(c.offset);
    int64_t before = clock_.UtcMicros();
    ClockCheckOutcome outcome = RunClockCheck(quick_, "127.0.0.1", server_.Port());
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_NEAR(outcome.offset, c.offset, 1e-6);
    EXPECT_EQ(clock_.UtcMicros(), before);  // the machine's clock is never set
    // The program's time follows the server only after a yes.
    double moved = c.answer == IDYES ? c.offset : 0;
    // CurrentClock() includes the program's own offset while clock_ is the bare machine clock, so
    // their difference is just what the check applied.
    EXPECT_NEAR(static_cast<double>(platform::CurrentClock().UtcMicros() - before) / 1e6, moved, 1e-3);
    auto boxes = platform::HeadlessMessageBoxes().Boxes();
    // A case in the range shows two boxes, the question and then a notice of the outcome. Without
    // a question there is no notice, and the loop must go on before it indexes the empty list.
    ASSERT_EQ(boxes.size(), c.answer ? 2u : 0u);
    if (!c.answer) continue;
    EXPECT_EQ(boxes[0].text, "系统时间误差大于5分钟，Orvik可能无法正常运行。是否自动调整？  ");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    EXPECT_EQ(boxes[1].owner, nullptr);
    if (c.answer == IDYES) {
      EXPECT_EQ(boxes[1].text, "已按时间服务器校正Orvik的时间，本次运行有效；系统时间未改动。  ");
      EXPECT_EQ(boxes[1].caption, "提示");
      EXPECT_EQ(boxes[1].type, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    } else {
      EXPECT_EQ(boxes[1].text, "未调整时间，Orvik可能无法正常运行。  ");
      EXPECT_EQ(boxes[1].caption, "警告");
      EXPECT_EQ(boxes[1].type, MB_OK | MB_ICONWARNING | MB_TOPMOST);
    }
  }
  platform::SetProgramClockOffset(0);
  server_.StaySilent();
  platform::HeadlessMessageBoxes().Clear();
  // With no answer from the server the clock is neither called fine nor wrong; the outcome has a
  // step of its own.
  EXPECT_EQ(RunClockCheck(quick_, "127.0.0.1", server_.Port()).step, ClockCheckOutcome::kNoAnswer);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());  // the user was asked nothing
}

TEST_F(ClockCheckTest, InAnotherZoneAYesRunsTheProgramInUtc8AndANoIsWarned) {
  clock_.SetBias(0);  // the machine runs in UTC
  const std::string question = "时区设置为东8区（北京）时，Orvik才能正常运行。是否调整时区？  ";
  const std::string failed = "调整时区失败，Orvik可能无法正常运行。  ";
  const std::string done = "调整时区成功，请退出并重新运行Orvik。  ";
  // Gives the check an existing settings file to add the zone to, and gives the unwritable case
  // below a folder to move aside.
  TempDir::Write("../cfg/Setting.ini", "[Parameter]\r\nTimeServer=127.0.0.1\r\n");
  // The order of the cases matters. The first two must leave no TimeZoneBias in Setting.ini, and
  // the two that succeed write it there, so a failing case placed after them would find the line
  // of an earlier one.
  struct Case {
    int answer;
    bool serverAnswers;
    bool settingWritable;
    ClockCheckOutcome::Step step;
  } cases[] = {
      {IDNO, true, true, ClockCheckOutcome::kZoneDeclined},
      {IDYES, false, false, ClockCheckOutcome::kZoneNotChanged},  // the setting cannot be kept
      {IDYES, false, true, ClockCheckOutcome::kZoneChanged},      // no clock answer: the zone still changes
      {IDYES, true, true, ClockCheckOutcome::kZoneChanged},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.answer << " " << c.serverAnswers << " " << c.settingWritable);
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    // Drops the zone that an earlier case chose. Otherwise the program would already be in UTC+8
    // and the question about the zone would not be due.
    platform::SetProgramZoneBias(platform::kMachineZone);
    platform::SetProgramClockOffset(0);
    if (c.serverAnswers)
      server_.Answer(2 * 3600.0);  // a clock set to local time in the wrong zone: corrected whatever its size
    else
      server_.StaySilent();
    if (!c.settingWritable) {  // a folder in place of the file: no write can land
      std::filesystem::rename("../cfg", "../cfg.keep");
      std::filesystem::create_directories("../cfg/Setting.ini");
    }
    ClockCheckOutcome outcome = RunClockCheck(quick_, "127.0.0.1", server_.Port());
    // The settings folder is put back right after the call, ahead of the assertion that may leave
    // the test and of the checks that read the real file.
    if (!c.settingWritable) {
      std::filesystem::remove_all("../cfg");
      std::filesystem::rename("../cfg.keep", "../cfg");
    }
    EXPECT_EQ(outcome.step, c.step);
    auto boxes = platform::HeadlessMessageBoxes().Boxes();
    // Two boxes in all four cases: the question about the zone and its result. The clock, though
    // two hours off in some of them, is corrected without a question of its own.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    EXPECT_EQ(boxes[1].owner, nullptr);
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    EXPECT_EQ(clock_.BiasMinutes(clock_.UtcMicros()), 0);  // the machine's zone stays
    if (c.step == ClockCheckOutcome::kZoneChanged) {
      EXPECT_EQ(boxes[1].text, done);
      EXPECT_EQ(boxes[1].caption, "提示");
      EXPECT_EQ(boxes[1].type, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
      EXPECT_EQ(zone.Bias, -480);
      // Local times are UTC+8 now, on the server's clock when it answered.
      SYSTEMTIME local;
      GetLocalTime(&local);
      // Local time is UTC + 8 h, and 2 h more when the server answered, so 10 h in the last case
      // and 8 h in the one with a silent server.
      int64_t expected = clock_.UtcMicros() + (8 + (c.serverAnswers ? 2 : 0)) * 3600LL * 1000000;
      EXPECT_NEAR(static_cast<double>(platform::SystemTimeToMicros(local) - expected), 0, 1000);
      // Kept for the next start.
      platform::SetProgramZoneBias(platform::kMachineZone);
      LoadProgramTimeZone();
      EXPECT_EQ(platform::ProgramZoneBias(), -480);
    } else {
      // A refused question and a setting that can't be written end in the same warning; the two
      // differ only in the step.
      EXPECT_EQ(boxes[1].text, failed);
      EXPECT_EQ(boxes[1].caption, "警告");
      EXPECT_EQ(boxes[1].type, MB_OK | MB_ICONWARNING | MB_TOPMOST);
      EXPECT_EQ(zone.Bias, 0);
      // In the declined case the server would have answered with two hours, so 0 shows that a no
      // to the zone also leaves the time alone.
      EXPECT_EQ(platform::ProgramClockOffset(), 0);
      EXPECT_EQ(TempDir::Read("../cfg/Setting.ini").find("TimeZoneBias"), std::string::npos);
    }
  }
  EXPECT_FALSE(server_.Requests().empty());
}

TEST_F(ClockCheckTest, TheKeptZoneIsTakenOnlyWhenItIsAZone) {
  // A value counts only if the complete text is a number within the range of a zone. -4294967776
  // is -480 - 2^32, so a reader that cut it to 32 bits would take it for -480. 60 shows that zones
  // other than UTC+8 are accepted when they come from the file.
  struct Case {
    const char *line;
    int32_t bias;
  } cases[] = {
      {"TimeZoneBias=-480", -480},
      {"TimeZoneBias=60", 60},
      {"", platform::kMachineZone},
      {"TimeZoneBias=", platform::kMachineZone},
      {"TimeZoneBias=-480x", platform::kMachineZone},
      {"TimeZoneBias=99999", platform::kMachineZone},
      {"TimeZoneBias=-4294967776", platform::kMachineZone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    TempDir::Write("../cfg/Setting.ini", std::string("[Parameter]\r\n") + c.line + "\r\n");
    // Without the reset, a line that is rightly ignored would leave the 60 of an earlier case in
    // place and fail the check.
    platform::SetProgramZoneBias(platform::kMachineZone);
    LoadProgramTimeZone();
    EXPECT_EQ(platform::ProgramZoneBias(), c.bias);
  }
}
