/*
 * Binds the view records to the running program. One stateless context object answers their
 * questions from the settings manager, the block table and the market tables, and the short
 * overloads at the end pass that object on to the overloads that take a context. A record built or
 * converted without naming a context therefore sees live program data, so blocks and markets must
 * be loaded before their names can be found.
 */
#include "views/RecordContext.h"

#include <cstdio>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

class ProgramContext : public RecordContext {
 public:
  uint32_t UiFlags() override {
    return static_cast<uint32_t>(ConfigureMgr::Instance()->ReadInt(3, "UI", "Property", 0));
  }
  std::string WebUrl() override { return ConfigureMgr::Instance()->ReadString(3, "News", "WebURL1", ""); }
  int BlockIdByName(const char *name) override {
    const BLOCK *block = FindBlockByName(name);
    return block ? block->id : -1;
  }
  bool BlockNameById(int id, char (&name)[16]) override {
    const BLOCK *block = FindBlockById(id);
    if (!block) return false;
    SetFieldText(name, sizeof name, FieldText(block->name));
    return true;
  }
  bool InstrumentText(const KeyBytes &key, char *text, size_t size) override {
    const STKINFO *entry = GetStockInfo(STKPTR(key.market, key.cls, key.index));
    // The market number is checked against MarketCount before it indexes MarketDataList, and the
    // slot itself may be null.
    if (!entry || key.market >= MarketCount || !MarketDataList[key.market]) return false;
    const TMarketData *market = MarketDataList[key.market];
    std::string value = FieldText(market->info.folder) + " " + FieldText(entry->code);
    SetFieldText(text, size, value);
    return true;
  }
  bool FindInstrument(const char *text, KeyBytes &key) override {
    // Splits at the first blank: "ab 600000" gives folder "ab" and code "600000". The key is
    // written after both lookups succeed, so a failure leaves it as it was.
    const char *blank = std::strchr(text, ' ');
    if (!blank) return false;
    std::string folder(text, blank);
    TMarketData *market = FindMarketByName(folder.c_str());
    if (!market) return false;
    const STKINFO *entry = FindStockInMarket(blank + 1, market);
    if (!entry) return false;
    key.market = entry->market;
    key.cls = entry->cls;
    key.index = entry->index;
    return true;
  }
};

}  // namespace

// Built on the first call and kept until the program ends, so a reference to it may be held.
RecordContext &DefaultRecordContext() {
  static ProgramContext context;
  return context;
}

// The records' forms that use the program's context.
VIEW_ATTR_15::VIEW_ATTR_15() : VIEW_ATTR_15(DefaultRecordContext()) {}
void VIEW_ATTR_15::LoadUiFlags() { LoadUiFlags(DefaultRecordContext()); }
// Writes to the settings manager directly, since RecordContext has no call for writing. The cast
// and its reverse in UiFlags() keep all 32 bits: 0xFFFFFFFF is stored as -1.
void VIEW_ATTR_15::SaveUiFlags() const {
  ConfigureMgr::Instance()->WriteInt(3, "UI", "Property", static_cast<int32_t>(uiFlags));
}
VIEW_ATTR_15 VIEW_ATTR_15::FromFileRecord(const VIEW_ATTR_FILE_VERSION_15 &file) {
  return FromFileRecord(file, DefaultRecordContext());
}
VIEW_ATTR_FILE_VERSION_15 VIEW_ATTR_FILE_VERSION_15::FromViewAttr(const VIEW_ATTR_15 &attr) {
  return FromViewAttr(attr, DefaultRecordContext());
}
MVCDATA_16::MVCDATA_16() : MVCDATA_16(DefaultRecordContext()) {}
void MVCDATA_16::FillBlockNames() { FillBlockNames(DefaultRecordContext()); }
void MVCDATA_16::ResolveBlockNames() { ResolveBlockNames(DefaultRecordContext()); }
void MVCDATA_16::ResolveInstrumentTexts(bool save) { ResolveInstrumentTexts(save, DefaultRecordContext()); }
