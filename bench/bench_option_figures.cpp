// The option and bond figures through the real calculators: every figure
// of one European and of one American option after its price moved (so
// that each call prices anew), and the option T-quote board of a fund's 36
// options (two expiries of nine strikes, calls and puts) repainted into a
// 1920 x 1080 bitmap after the fund's price moved, every cell's figures
// priced again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "analytics/DataCenter.h"
#include "analytics/OptionBoardColumns.h"
#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "analytics/TReportTStl.h"
#include "bench/support/MarketFile.h"
#include "bench/support/RunTree.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/vcl.h"
#include "platform/win/windows.h"
#include "views/ViewFonts.h"
#include "views/ViewPage.h"

namespace {

// Strikes per expiry and side. Two expiries of calls and puts make 4 * 9 = 36 options at indexes 1
// to 36, behind the fund at 0, so 4 * kStrikes + 1 = 37 is the American one.
constexpr int kStrikes = 9;

// The board's page: a plain form that holds its panes.
class Page : public TForm, public CViewPage {
 public:
  explicit Page(TComponent *owner) : TForm(owner) { SetBounds(0, 0, 1920, 1080); }
  TWinControl *PageControl() override { return this; }
  void SetActiveChild(TMultiViewChild *) override {}
};

// Local date that many days from now as one yyyymmdd number. tm_year counts from 1900 and tm_mon
// from 0, so 124, 2 and 15 give 20240315. Counting from today keeps the expiries ahead whenever
// the bench runs.
uint32_t DaysOn(int days) {
  std::time_t t = std::time(nullptr) + days * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

// Market 0 "sho": the fund "510300" at 3.950, then its calls and puts of
// two expiries, then one American call. The calculators' centres loaded.
struct Market {
  Market() {
    const std::filesystem::path root = benchsupport::MakeRunTree();
    for (const char *folder : {"bin", "cfg", "user", "data/sho"}) std::filesystem::create_directories(root / folder);
    // The tables below are written to "../data/sho", and UserPath is relative too, so the program
    // folder has to be current first.
    if (chdir((root / "bin").c_str()) != 0) std::perror("chdir");
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    MKTINFO info;
    std::memset(&info, 0, sizeof(info));
    info.id = 1003;
    std::strcpy(info.folder, "sho");
    std::strcpy(info.extension, "vx");
    info.timeZone = 8;
    info.capacity = 64;
    info.classCount = 2;
    info.openTime = 0;
    info.closeTime = 2359;
    // The calls of add below name a class by its place here: 0 for the fund, 1 for the options,
    // whose code 111 is also the kind in the XML.
    for (int c = 0; c < 2; ++c) {
      info.classes[c].code = c ? 111 : 3;
      info.classes[c].sessionCount = 1;
      info.classes[c].sessionEnd[0] = 2359;
    }
    benchsupport::WriteMarketTable(info);
    std::string names, xml = "<options>";
    // Appends one raw STKINFO record to the name table. The order of the calls is the order of the
    // indexes used later, so a new instrument belongs at the end.
    auto add = [&](int cls, const std::string &code, uint32_t scale, uint8_t decimals) {
      STKINFO s;
      std::memset(&s, 0, sizeof(s));
      s.cls = static_cast<uint8_t>(cls);
      std::strcpy(s.code, code.c_str());
      std::strcpy(s.name, "BENCH");
      s.priceScale = scale;
      s.decimals = decimals;
      names += benchsupport::Bytes(s);
    };
    add(0, "510300", 1000, 3);
    int serial = 0;
    // Indexes run by expiry, then side, then strike: 1 to 9 are the 30-day calls, 10 to 18 their
    // puts, 19 to 36 the same for 58 days. Strikes go from 35000 to 43000.
    for (int expiry : {30, 58})
      for (const char *type : {"C", "P"})
        for (int k = 0; k < kStrikes; ++k) {
          char code[16], line[256];
          std::snprintf(code, sizeof code, "1000%04d", ++serial);
          add(1, code, 10000, 4);
          std::snprintf(line, sizeof line,
                        "<option code=\"%s\" underlyingMarket=\"1003\" underlying=\"510300\" kind=\"111\" type=\"%s\" "
                        "strike=\"%d\" expire=\"%u\" style=\"0\" ratio=\"10000\"/>",
                        code, type, 35000 + 1000 * k, DaysOn(expiry));
          xml += line;
        }
    add(1, "10009999", 10000, 4);
    xml += "<option code=\"10009999\" underlyingMarket=\"1003\" underlying=\"510300\" kind=\"111\" type=\"P\" "
           "strike=\"40000\" expire=\"" + std::to_string(DaysOn(45)) + "\" style=\"1\" ratio=\"10000\"/></options>";
    platform::testing::TempDir::Write("../data/sho/nametbl.vx", names);
    platform::testing::TempDir::Write("../data/sho/option.xml", xml);
    // Fills MarketInfo[0], from which the market is made next, so the market table must be written
    // by then.
    LoadMarketInfo();
    market = new TMarketData(0, MarketInfo[0]);
    MarketDataList[0] = market;
    market->LoadTables(true, false);
    DataCenter::Init(nullptr);
    market->realData[0].last = market->realData[0].preClose = 3950;
    // Gives each option a price of its own, from 537 at index 1 to 1869 at index 37.
    for (int i = 1; i <= 4 * kStrikes + 1; ++i) market->realData[i].last = 500 + 37 * i;
  }
  TMarketData *market = nullptr;
};

// Built at the first call and shared by all three benchmarks, so a price that one run leaves
// behind is what the next one finds.
Market &TheMarket() {
  static Market m;
  return m;
}

void AllFigures(benchmark::State &state, int index) {
  Market &m = TheMarket();
  OptionsCalculator *calc = OptionsCalculator::Get();
  const STKPTR key(&m.market->stockInfo[index]);
  using Figure = bool (OptionsCalculator::*)(const STKPTR &, double &);
  // All twelve share one signature, so a single loop can call them through member pointers.
  const Figure figures[] = {&OptionsCalculator::GetIntrinsicValue, &OptionsCalculator::GetTimeValue,
                            &OptionsCalculator::GetPremiumRate,    &OptionsCalculator::GetLeverage,
                            &OptionsCalculator::GetRealLeverage,   &OptionsCalculator::GetHistoricalVolatility,
                            &OptionsCalculator::GetImpliedVolatility, &OptionsCalculator::GetDelta,
                            &OptionsCalculator::GetGamma,          &OptionsCalculator::GetRho,
                            &OptionsCalculator::GetTheta,          &OptionsCalculator::GetVega};
  // Starts from the stored price because the library may call this function several times. If the
  // last run ended at 1200, this one begins with 1210 and the first pass also sees a change.
  int32_t price = m.market->realData[index].last;
  int given = 0;
  for (auto _ : state) {
    price = price == 1200 ? 1210 : 1200;  // a new price: priced anew
    m.market->realData[index].last = price;
    double v = 0;
    // Each true adds 1 to the count, while v keeps just the last figure written.
    for (Figure f : figures) given += (calc->*f)(key, v);
    benchmark::DoNotOptimize(v);
  }
  // 12 means that every figure was given in each pass; a lower number means that some calls
  // returned false and the time covers less pricing.
  state.counters["given"] = static_cast<double>(given) / static_cast<double>(state.iterations());
}

// Index 5 is the 30-day call with strike 39000, the fifth of its nine strikes.
void BM_EuropeanOptionAllFigures(benchmark::State &state) { AllFigures(state, 5); }
void BM_AmericanOptionAllFigures(benchmark::State &state) { AllFigures(state, 4 * kStrikes + 1); }

void BM_OptionBoardRepaint36(benchmark::State &state) {
  Market &m = TheMarket();
  if (!Application) Application = new TApplication(nullptr);
  // Static, as is the board below, so that repeated calls by the library reuse one window tree and
  // its construction stays outside the timed loop.
  static TForm *main = new TForm(Application);
  static Page *page = new Page(main);
  // Each side: last, change, implied volatility, delta, intrinsic and time value, volume, open interest.
  OpCTableDef.count = OpPTableDef.count = 8;
  const int ids[8] = {6, 10, 85, 86, 74, 75, 7, 59};
  for (int j = 0; j < 8; ++j) {
    OpCTableDef.ids[j] = OpPTableDef.ids[j] = ids[j];
    OpCTableDef.widths[j] = OpPTableDef.widths[j] = 8;
  }
  RecreateViewFonts();
  VIEW_ATTR_15 attr;
  attr.kind = kViewOptionBoard;
  attr.stock = KeyBytes{0, 0, 0};
  // Takes attr on the first call only; later calls fill a fresh attr that the existing board does
  // not see.
  static TReportTStl *board = new TReportTStl(page, &attr, nullptr, nullptr, nullptr);
  board->SetBounds(0, 0, 1920, 1080);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 1920, 1080);
  // A new memory DC holds only a 1 x 1 bitmap, so the full-size one must be selected before
  // painting.
  HGDIOBJ old = SelectObject(dc, bitmap);
  int32_t fund = 3950;
  for (auto _ : state) {
    fund = fund == 3950 ? 3952 : 3950;  // every option's figures anew
    m.market->realData[0].last = fund;
    board->PaintBoard(dc, RECT{0, 0, 1920, 1080});
  }
  // Shows how many options the board held, to check that the time belongs to the intended 36.
  state.counters["options"] = static_cast<double>(board->Options.size());
  // The old bitmap goes back first, since a bitmap must not be deleted while it is selected into a
  // DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

BENCHMARK(BM_EuropeanOptionAllFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AmericanOptionAllFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OptionBoardRepaint36)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
