/*
 * Collects time stamps in memory per channel and writes each channel to its own CSV file on
 * request. Stamp appends an entry, SetInstrument completes the channel's latest one, and SaveCsv
 * turns neighbouring entries with the same record number into one line. Start empties both maps,
 * so record numbers begin at 0 again; while recording is off, Stamp and SetInstrument change
 * nothing.
 */
#include "netclient/TimeRecorder.h"

#include <cstdio>

#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinTime.h"

namespace {

double CounterFrequency() {
  // Asked once and kept. The value -1 stands for no usable counter and sends Now to the system
  // clock.
  static const double frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? static_cast<double>(f.QuadPart) : -1.0;
  }();
  return frequency;
}

const char *const kLegend[] = {
    "节点说明:",
    "(S)数据所属品种。",
    "(0)发生时间: 本机收到此笔数据的时间。表现形式为距离上次启动的时间，供参考。",
    "(1)网络层处理: 从能判断出接收到的数据属于实时行情数据开始，将数据放入内存后通知界面开始处理为止。",
    "(2)报价界面显示: 在报价界面上显示出此笔数据的变化。",
    "(3)止损止盈计算: 完成止损止盈的相关判断，不包括触发后的下单时间。",
    "(4)Zapdesk最新价更新: 更新Zapdesk中的下单按钮上的价格，以及重新计算持仓的浮动盈亏等等。",
    "(5)预警检测: 遍历所有预警条件，确定是否报警，以及完成报警。",
    "(6)走势/闪电/K线界面显示: 完成个股走势/闪电/K线界面上的所有信息更新操作。",
    "(7)状态栏/报价排刷新: 主界面底部三个指标，以及报价排窗口的所有信息更新操作。",
};

}  // namespace

int64_t Time2::Now(bool highResolution) {
  const double frequency = CounterFrequency();
  if (highResolution && frequency > 0) {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter))
      return static_cast<int64_t>(static_cast<double>(counter.QuadPart) / frequency * 1000000.0);
  }
  // Seconds and milliseconds of the system time since 1970.
  const int64_t ms = platform::CurrentClock().UtcMicros() / 1000;
  return ms / 1000 * 1000000 + ms % 1000 * 1000;
}

// 90061001500 gives "1d 01:01:01.001". The fraction is cut, not rounded, so 500 microseconds print
// as ".000".
std::string Time2::Format(int64_t micros) {
  const int64_t days = micros / 86400000000LL;
  const int64_t seconds = micros / 1000000;
  char text[64];
  int n = 0;
  if (days != 0) n = std::snprintf(text, sizeof text, "%lldd ", static_cast<long long>(days));
  n += std::snprintf(text + n, sizeof text - n, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600 % 24),
                     static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  if (micros % 1000000 != 0)
    std::snprintf(text + n, sizeof text - n, ".%03lld", static_cast<long long>(micros % 1000000 / 1000));
  return text;
}

TimeRecorder *TimeRecorder::Instance() {
  static TimeRecorder *recorder = new TimeRecorder;
  return recorder;
}

void TimeRecorder::Stamp(int32_t channel, bool newRecord, int32_t stage) {
  if (!recording_) return;
  std::vector<StageStamp> &list = stamps_[channel];
  auto found = records_.find(channel);
  int32_t record;
  // A channel's first stamp opens record 0 whatever newRecord says; later ones raise the number
  // only when it is set.
  if (found == records_.end()) record = records_[channel] = 0;
  else record = newRecord ? ++found->second : found->second;
  list.push_back({record, stage, nullptr, Time2::Now(true)});
}

void TimeRecorder::SetInstrument(int32_t channel, const STKINFO *instrument) {
  if (!recording_) return;
  std::vector<StageStamp> &list = stamps_[channel];
  // Only the pointer is kept, so the instrument must live until SaveCsv has read its code.
  if (!list.empty()) list.back().instrument = instrument;
}

void TimeRecorder::Start() {
  records_.clear();
  stamps_.clear();
  recording_ = true;
}

void TimeRecorder::SaveCsv(const char *folder) {
  CreateDirectoryA(folder, nullptr);
  for (const auto &[channel, list] : stamps_) {
    char path[300];
    std::snprintf(path, sizeof path, "%s\\Data_%d.csv", folder, channel);
    std::FILE *file = std::fopen(platform::HostPath(path).c_str(), "wb");
    if (!file) continue;
    if (channel == 0) {
      for (const char *line : kLegend) std::fprintf(file, "%s\r\n", line);
      std::fputs("\r\n", file);
    }
    int32_t previousRecord = 0;
    int64_t previousTime = 0;
    bool first = true;
    for (const StageStamp &s : list) {
      // previousRecord starts at 0, so record 0 would look like a continuation without the test of
      // first. Stages 0 and 1 stamped at 5000000 and 5000120 give "(0)00:00:05, (1)120": the
      // opening stage as a time, the next as microseconds since the stage before.
      const bool opens = s.record != previousRecord || (first && s.record == 0);
      if (opens) {
        if (s.record != previousRecord) std::fputs("\r\n", file);
        if (s.instrument) std::fprintf(file, "(S)%s, ", s.instrument->code);
        std::fprintf(file, "(%d)%s", s.stage, Time2::Format(s.time).c_str());
      } else {
        std::fprintf(file, ", (%d)%lld", s.stage, static_cast<long long>(s.time - previousTime));
      }
      previousRecord = s.record;
      previousTime = s.time;
      first = false;
    }
    std::fclose(file);
  }
}
