// The K-line chart's drawn lines and reference lines in the user folder: the
// chart's side of the two stores, keyed by its instrument (and period).
#include <cstring>
#include <string>
#include <vector>

#include "charts/TTechForm.h"
#include "charts/kline/LineStore.h"
#include "charts/kline/RefLineStore.h"
#include "drawing/TLine.h"
#include "drawing/TTextLineDlg.h"
#include "indicators/VxIndex.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace {

// Moves the chart's drawn lines and its main index's reference lines between memory and two store
// files under UserPath. Saves and loads first derive a key from the shown instrument and give up
// without one; the key for drawn lines adds the period, the one for reference lines does not.
// Loading clears what is in memory before it asks for the key, so without an instrument the old
// lines go too. A drawn line finds its pane by indicator name, so the panes' indicators must be in
// place before LoadLines runs.
std::string UserFile(const char *name) { return std::string(UserPath) + name; }

// The shown instrument's market folder and code as the records carry them;
// false without an instrument.
bool InstrumentNames(const TTechForm &chart, std::string &market, std::string &code) {
  const STKINFO *stock = chart.stockInfo;
  TMarketData *data = stock ? GetMarketData(chart.Attr.stock.market) : nullptr;
  if (!data) return false;
  market = std::string(FieldText(data->info.folder, sizeof data->info.folder));
  code = std::string(FieldText(stock->code, sizeof stock->code));
  return true;
}

bool LineKey(const TTechForm &chart, LineStoreKey &key) {
  // The period is set even when the names fail, so a key is usable only after a true result.
  key.period = chart.Attr.period;
  return InstrumentNames(chart, key.market, key.code);
}

}  // namespace

void TTechForm::ReloadLines() {
  LoadLines();
  LoadRefLines();
}

void TTechForm::SaveLines() {
  LineStoreKey key;
  // Returning here leaves the stored lines as they are.
  if (!LineKey(*this, key)) return;
  std::vector<LKEEPER> mine;
  for (uint32_t i = 0; i < lineCount; ++i) {
    // A pane number out of range, or a pane with no index, gives the record an empty pane name.
    const int p = lines[i]->context.paneIndex;
    const CVxIndex *index = p >= 0 && p < kMaxChartPanes ? paneIndex[p] : nullptr;
    const std::string_view pane = index ? FieldText(index->name, sizeof index->name) : std::string_view();
    mine.push_back(MakeLineRecord(*lines[i], pane, key));
  }
  ReplaceStoredLines(UserFile(kLineStoreName), key, mine);
}

void TTechForm::LoadLines() {
  // The chart owns its lines: they are deleted before the pointers are zeroed.
  for (uint32_t i = 0; i < lineCount; ++i) delete lines[i];
  std::memset(lines, 0, sizeof lines);
  lineCount = 0;
  loadedLineCount = 0;

  LineStoreKey key;
  if (!LineKey(*this, key)) return;
  for (const LKEEPER &r : LoadStoredLines(UserFile(kLineStoreName))) {
    if (lineCount >= kMaxDrawnLines) break;
    if (!LineRecordMatches(r, key)) continue;
    const std::string_view name = FieldText(r.paneIndicator, sizeof r.paneIndicator);
    int pane = -1;
    // The first pane with the recorded name wins, because pane < 0 ends the search.
    for (int p = 0; p < PaneCount() && p < kMaxChartPanes && pane < 0; ++p)
      if (paneIndex[p] && SameText(FieldText(paneIndex[p]->name, sizeof paneIndex[p]->name), name)) pane = p;
    if (pane < 0) continue;
    TLine *line = LineFromRecord(r);
    if (!line) continue;
    if (line->kind == 15) {
      // The hit test needs the label's extent, measured at normal weight.
      const SIZE size = MeasureLabelText(line->label, line->fontFace, line->fontHeight, line->fontStyle & ~1u);
      line->labelWidth = size.cx;
      line->labelHeight = size.cy;
    }
    line->context.paneIndex = pane;
    lines[lineCount++] = line;
  }
  // Runs once the accepted lines all have their pane number.
  UpdateLineContexts();
  loadedLineCount = lineCount;
}

void TTechForm::LoadRefLines() {
  CVxIndex *main = paneIndex[0];
  if (!main) return;
  main->refLineCount = 0;
  std::string market, code;
  if (!InstrumentNames(*this, market, code)) return;
  REFLINEREC record;
  if (!LoadStoredRefLines(UserFile(kRefLineStoreName), market, code, record)) return;
  for (const RefLine &line : RefLinesOf(record)) main->AddRefLine(line.value, line.type);
}

void TTechForm::SaveRefLines() {
  const CVxIndex *main = paneIndex[0];
  if (!main) return;
  std::string market, code;
  if (!InstrumentNames(*this, market, code)) return;
  std::vector<RefLine> mine;
  // Goes through the full slot range and skips null slots, so gaps are not stored.
  for (int i = 0; i < kIndexMaxRefLines; ++i)
    if (const CVxIndexRefLine *line = main->GetRefLine(i)) mine.push_back({line->type, line->value});
  ReplaceStoredRefLines(UserFile(kRefLineStoreName), market, code, mine);
}
