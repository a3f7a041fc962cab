// Writes the seed corpora of the fuzz targets that read the terminal's
// replies, frames and files: the start-up answers as the stand-in serves
// them, the rest from the market fixture and hand-built frames in each
// harness's input layout. Run by hand from the source root
// (build/fuzz/make_seeds fuzz/corpus); the output is committed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include "foundation/PackedDateTime.h"
#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SeedFiles.h"
#include "fuzz/support/ViewRecordStub.h"
#include "indicators/DesEnc.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexLibrarySource.h"
#include "indicators/VxIndexManager.h"
#include "platform/testing/TempDir.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Encoding.h"
#include "tools/mdserver/Frame.h"
#include "tools/mdserver/StartupData.h"
#include "views/ViewAttrConvert.h"

namespace {

using seedfiles::Seed;
using seedfiles::U16;
// The low half goes first: U32(0x00010002) is U16(2) followed by U16(1).
std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(static_cast<uint16_t>(v >> 16)); }
// An instrument code or name in a fixed field of 21 bytes: "600000" is six characters and fifteen
// zeros. A text of 21 or more characters would leave no closing zero.
std::string Code(const char *code) {
  std::string field(code);
  field.resize(21, '\0');
  return field;
}

// One frame in the reply harness's layout: type choice, index, count, length, body.
std::string ReplyFrame(uint8_t choice, uint8_t index, uint8_t count, const std::string &body) {
  // The braces make a string of exactly three characters, so a choice or index of 0 stays in it,
  // where a C string would end.
  return std::string{static_cast<char>(choice), static_cast<char>(index), static_cast<char>(count)} +
         U16(static_cast<uint16_t>(body.size())) + body;
}

// Every seed here opens with one byte and fifteen request kinds, sixteen bytes in all, before its
// first frame. A change to that prefix in the harness means changing all of them.
void ReplySeeds() {
  // Choices index the harness's type table: 1 trend (10), 2 ticks (11),
  // 4 bars (12), 10 history trend (31), 0 notice (2), 8 name table (51).
  const std::string kinds(15, '\0');  // every request in flight a trend request
  // The head is 2 + 21 + 2 + 1 + 24 = 50 bytes and each of the four records 4 + 4 + 36 = 44, so
  // the body has 226 bytes. The split seed sends this same body as part 0 and part 1 of 2.
  std::string trend = U16(1000) + Code("600000") + std::string(2, '\0') + '\x01' + std::string(24, '\0');
  for (int i = 0; i < 4; ++i) trend += U32(1000 + i) + U32(77) + std::string(36, '\x01');
  Seed("inforeply", "trend_split", std::string(1, '\x05') + kinds + ReplyFrame(1, 0, 2, trend) + ReplyFrame(1, 1, 2, trend));
  // Each completed reply lets a queued request go; the queued refused one closes the link.
  std::string many = std::string(1, '\0') + kinds;
  for (int i = 0; i < 3; ++i) many += ReplyFrame(1, 0, 1, trend);
  Seed("inforeply", "trend_complete_close", many);
  // A head of 27 bytes and three records of 21. "600002" is the fixture's instrument whose class
  // byte is past the market's classes, so the reply names an instrument with no class to look up.
  std::string ticks = U16(1000) + Code("600002") + std::string(4, '\0');
  for (int i = 0; i < 3; ++i) ticks += U32(93000 + i) + U32(1000) + std::string(13, '\x02');
  Seed("inforeply", "ticks_bad_class", std::string(1, '\x02') + std::string(15, '\x01') + ReplyFrame(2, 0, 1, ticks));
  std::string bars = std::string(1, '\x08') + U16(1000) + Code("600001") + U32(500);
  bars += std::string(32 * 2, '\x03');
  Seed("inforeply", "bars", std::string(1, '\x03') + std::string(15, '\x02') + ReplyFrame(4, 0, 1, bars));
  // The same instrument with the bad class, now in a history reply of 67 bytes. It is sent twice,
  // under choice 10 and under 0x8A, which is 10 with the high bit set.
  std::string history = U16(1000) + Code("600002") + U32(20240315) + std::string(40, '\x04');
  Seed("inforeply", "history_trend_bad_class",
       std::string(1, '\x01') + std::string(15, '\x05') + ReplyFrame(10, 0, 1, history) + ReplyFrame(0x8A, 0, 1, history));
  // The length 9 is given because the text starts with zeros: three leading bytes and the six
  // letters of "notice".
  Seed("inforeply", "notice", std::string(2, '\0') + std::string(14, '\0') + ReplyFrame(0, 0, 1, std::string("\0\0\x20notice", 9)));
}

void RealDataSeeds() {
  // The record's type sits in the low six bits and its length in the ten above, so a body can have
  // at most 1023 bytes and a type at most 63. The first record below has 64 bytes and type 1: 64
  // << 6 | 1 = 4097.
  auto record = [](int type, const std::string &body) {
    return U16(static_cast<uint16_t>(body.size() << 6 | type)) + body;
  };
  const std::string records = record(1, U16(0) + U16(0) + std::string(60, '\x05')) + record(2, std::string(30, '\x06')) +
                              record(30, std::string(4, '\0'));
  auto frame = [](uint8_t choice, const std::string &body) {
    return std::string(1, static_cast<char>(choice)) + U16(static_cast<uint16_t>(body.size())) + body;
  };
  // The same 104 bytes of records go into these three seeds under different choices. Nothing is
  // compressed here, even for the seeds named after a compression.
  Seed("realdata", "plain", std::string(1, '\0') + frame(0, records) + frame(1, records));
  Seed("realdata", "lzw_split", std::string(1, '\x01') + frame(0x04, records) + frame(0x14, records));
  Seed("realdata", "zlib", std::string(1, '\x07') + frame(0x08, records) + frame(0x09, records));
  Seed("realdata", "logoff", std::string(1, '\0') + frame(2, U32(0) + "bye"));
}

// The tables the answers are cut from. Their keys have to agree with the requests in StartupSeeds:
// block type 1 leads to an index whose entry carries the number 7, and 7 is the key of the member
// list. Change one and the others must follow.
mdserver::StartupData StandInData() {
  mdserver::StartupData d;
  mdserver::TableMarket sh;
  sh.id = 1000;
  sh.name = sh.folder = "sh";
  sh.capacity = 100;
  mdserver::TableClass a;
  a.code = 1;
  a.text = a.key = "A";
  a.sessions = {{930, 1130}, {1300, 1500}};
  sh.classes = {a};
  d.markets = {sh};
  // 4 + 1 + 21 + 15 = 41 bytes, the same size as the block type file in LocalFileSeeds.
  d.blockTypes = std::string("HEAD", 4) + '\x01' + Code("Sector") + std::string(15, '\0');
  d.blockIndexes[1] = std::string("BIDX0", 5) + U32(1) + U32(7) + Code("Banks") ;
  d.blocks[7] = std::string(1, '\x01') + U32(7) + U16(1) + U16(1000) + Code("600000");
  mdserver::ServedNames names;
  names.entries = {mdserver::NameEntryBytes(0, "600000", "A"), mdserver::NameEntryBytes(200, "600002", "C")};
  names.tradingCodes = {{"600000", "T600000"}};
  names.figures = {std::string(34, '\x01')};
  names.bondValues = {std::string(59, '\x02')};
  d.names[1000] = names;
  // A second market: an answer of exactly one head record adds none.
  names.entries = {mdserver::NameEntryBytes(0, "000001", "D")};
  // Only the entries were replaced, so this market also carries the trading codes, figures and
  // bond values set for market 1000.
  d.names[1001] = names;
  d.bondsInfo = {std::string(117, '\x03')};
  return d;
}

void StartupSeeds() {
  const mdserver::StartupData d = StandInData();
  // Puts a request together and joins all frames the server code answers with into one stream, as
  // a client would receive them. The seeds thus follow the server's format when the tool is run
  // again.
  auto answer = [&](uint8_t type, const std::string &body) {
    mdserver::Frame r;
    r.type = type;
    r.body = body;
    std::string stream;
    for (const std::string &frame : mdserver::StartupAnswer(d, r)) stream += frame;
    return stream;
  };
  // 48 bytes with the market's id at offset 6, shared by the requests of types 51, 34 and 14.
  const std::string nameRequest = std::string(6, '\0') + U16(1000) + std::string(40, '\0');
  // Transfer number and parameter, as the harness reads them.
  Seed("startup", "market_table", std::string("\x00\x00", 2) + answer(60, ""));
  Seed("startup", "name_heads", std::string("\x01\x01", 2) + answer(61, std::string(8, '\0')));
  Seed("startup", "block_types", std::string("\x02\x00", 2) + answer(113, ""));
  Seed("startup", "block_index", std::string("\x03\x01", 2) + answer(114, std::string(1, '\x01')));
  Seed("startup", "block_files", std::string("\x04\x01", 2) + answer(111, std::string(1, '\x01') + U32(7) + U16(0)));
  // Three answers on one stream, in the order in which they depend on each other: the types, the
  // index of type 1, then the members of block 7 from that index.
  Seed("startup", "sync_blocks", std::string("\x05\x00", 2) + answer(113, "") + answer(114, std::string(1, '\x01')) +
                                     answer(111, std::string(1, '\x01') + U32(7) + U16(0)));
  Seed("startup", "bonds", std::string("\x06\x00", 2) + answer(121, std::string(28, '\0')));
  Seed("startup", "bond_values", std::string("\x07\x00", 2) + answer(123, U16(1000) + std::string(30, '\0')));
  Seed("startup", "name_table", std::string("\x08\x00", 2) + answer(51, nameRequest) + answer(34, nameRequest));
  Seed("startup", "stock_extras", std::string("\x09\x00", 2) + answer(14, nameRequest));
}

// The leading byte tells the kinds of file apart, 0 to 5. Kind 2 covers four data files, so a
// second byte follows it to say which.
void LocalFileSeeds() {
  // Keeps the first 10 + 2 * 1743 = 3496 bytes of the image.
  Seed("localfiles", "mkinfo", std::string(1, '\0') + fuzz::MarketFileImage().substr(0, 10 + 2 * 1743));
  const std::string table = fuzz::NameTableImage(0);
  // 21 is the length of the field that Code makes, and the name table runs from there to the end
  // of the input.
  Seed("localfiles", "nametable", std::string(1, '\x01') + U16(21) + Code("T600000") + table);
  std::string bars;
  // Three daily bars of 4 + 28 = 32 bytes, at 15:00 on 13, 14 and 15 March 2024, so their times
  // rise.
  for (int i = 0; i < 3; ++i) bars += U32(MakePackedDateTime(2024, 3, 13 + i, 15, 0)) + std::string(28, '\x01');
  Seed("localfiles", "day_bars", std::string(1, '\x02') + '\0' + bars);
  Seed("localfiles", "trend", std::string(1, '\x02') + '\x04' + std::string(49, '\0') + std::string(56 * 3, '\x02'));
  Seed("localfiles", "ticks", std::string(1, '\x02') + '\x05' + std::string(28, '\0') + std::string(21 * 3, '\x03'));
  Seed("localfiles", "history_trend", std::string(1, '\x02') + '\x07' + U32(1) + std::string(200, '\x04'));
  const std::string types = std::string("HEAD", 4) + '\x01' + std::string(36, 'S');
  const std::string index = std::string("BIDX0", 5) + U32(1) + U32(2) + Code("Banks");
  const std::string members = std::string("BLK", 3) + U16(1) + U16(1000) + Code("600000");
  // The first two parts carry their lengths because another part follows. The members come last
  // and take the rest of the input, so they have none.
  Seed("localfiles", "blocks", std::string(1, '\x03') + U16(static_cast<uint16_t>(types.size())) + types +
                                   U16(static_cast<uint16_t>(index.size())) + index + '\x21' + members);
  Seed("localfiles", "blocks_ini", std::string(1, '\x04') + "[FileInfo]\r\nVersion=1\r\n\r\n[Mine]\r\n0=1000,600000\r\n");
  // A head of 40 bytes, then two nodes of 2 + 2 + 21 + 68 = 93. The first node has 0xFFFF in its
  // second field, the other has 1, the first one's id.
  std::string tree(40, '\0');
  for (int16_t id : {1, 2}) tree += U16(static_cast<uint16_t>(id)) + U16(id == 1 ? 0xFFFF : 1) + Code("Node") +
                                    std::string(93 - 25, '\0');
  Seed("localfiles", "usrmkt", std::string(1, '\x05') + tree);
}

void LinkSeeds() {
  auto datagram = [](uint8_t tag, const std::string &body) {
    return std::string(1, static_cast<char>(tag)) + U16(static_cast<uint16_t>(body.size())) + body;
  };
  // 2 + 2 + 12 + 21 + 11 + 20 = 68 bytes. The "stranger" seed sends the same tag 3 with just the
  // five bytes of "short", which tries the length check.
  std::string position = U16(2) + U16(0) + std::string(12, '\0') + Code("cu0803") + std::string(11, '\0') + std::string(20, '1');
  Seed("locallink", "peer", datagram(0, U32(7)) + datagram(3, position) + datagram(4, position) +
                                datagram(5, std::string(44 * 2, 'c')) + datagram(6, std::string(62, '\0')) + datagram(2, ""));
  Seed("locallink", "stranger", datagram(0, U32(9)) + datagram(0, U32(8)) + datagram(1, "") + datagram(3, "short"));
}

// View records of every version, in the record harness's layout: a quote
// list with three tab names (one filling its field) and a chart with its
// instrument text; pane data with tabs, columns and two overlays.
template <class Head>
void FillAttrHead(Head &head, int16_t kind) {
  // Fields are set by name, so one function serves the record layouts of all versions, whatever
  // their offsets. The tab count of 3 has to match the three names FillNames writes.
  head.kind = kind;
  head.stock = KeyBytes{1, 0, 7};
  head.columnCount = 5;
  for (int i = 0; i < 5; ++i) head.columns[i] = static_cast<uint8_t>(i * 6);
  head.tabCount = 3;
  head.paneCount = 2;
  // Copied without a closing zero; the text ends because AttrSeed starts from a zeroed record.
  std::memcpy(head.paneIndicators[0], "VOL", 3);
}

template <class File>
void FillNames(File &file) {
  // The test is made at compile time: a version without the field skips the block, and one source
  // text serves them all.
  if constexpr (requires { file.tabNames; }) {
    std::memcpy(file.tabNames[0], "Alpha", 5);
    std::memcpy(file.tabNames[1], "bravo", 5);  // no such block
    std::memset(file.tabNames[2], 'C', 16);
  }
  // The text names other numbers than the key 1, 0, 7 set above, so using the text and using the
  // key give different results.
  if constexpr (requires { file.stockText; }) std::memcpy(file.stockText, "M2 9", 4);
}

// The object's memory is the file's record, so this suits only types laid out as they are stored.
template <class T>
std::string Raw(const T &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

template <class Record>
std::string AttrSeed(int16_t kind) {
  // The record starts zeroed, and what the fill functions leave alone stays 0. Three shapes exist:
  // the head in a member attr with the names beside it, head and names together in a member file,
  // or both directly in the record.
  Record record{};
  if constexpr (requires { record.attr; }) {
    FillAttrHead(record.attr, kind);
    FillNames(record);
  } else if constexpr (requires { record.file; }) {
    FillAttrHead(record.file, kind);
    FillNames(record.file);
  } else {
    FillAttrHead(record, kind);
    FillNames(record);
  }
  return Raw(record);
}

template <class Record>
void FillPane(Record &data) {
  // Each list mixes entries that can be found with ones that cannot, so a reader has to drop or
  // keep them one by one. The text "M1 4" agrees with the first overlay key; the second text is 32
  // letters with no closing zero.
  data.tabCount = 2;
  data.tabIds[0] = 3;
  data.tabIds[1] = 200;  // no such block
  data.columnCount = 4;
  for (int i = 0; i < 4; ++i) data.columns[i] = static_cast<uint8_t>(i + 2);
  data.overlays[0] = KeyBytes{1, 0, 4};
  data.overlays[1] = KeyBytes{9, 0, 4};  // no such market
  data.overlays[2] = KeyBytes{255, 255, 0xFFFF};
  if constexpr (requires { data.overlayTexts; }) {
    std::memcpy(data.overlayTexts[0], "M1 4", 4);
    std::memset(data.overlayTexts[1], 'M', 32);
  }
  if constexpr (requires { data.tabNames; }) {
    std::memcpy(data.tabNames[0], "Dblock3", 7);
    std::memset(data.tabNames[1], 'Q', 16);
  }
}

template <class Record>
std::string PaneSeed() {
  // The current record is constructed from a context, so its starting content is what its
  // constructor sets. The older ones start from zeros.
  if constexpr (std::is_same_v<Record, MVCDATA_16>) {
    fuzz::StubRecordContext context;
    MVCDATA_16 data(context);
    FillPane(data);
    return Raw(data);
  } else {
    Record data{};
    FillPane(data);
    return Raw(data);
  }
}

void ViewRecordSeeds() {
  // The three arrays run parallel to fuzz::kViewRecordVersions, eleven entries each. A type
  // appears more than once where versions share a layout, such as VIEW_ATTR_FILE_VERSION_8 at
  // places 2 and 3. A new version needs an entry at the same place in all three.
  const std::string attrs[] = {
      AttrSeed<VIEW_ATTR_5>(kViewQuoteList),        AttrSeed<VIEW_ATTR_FILE_VERSION_7>(kViewQuoteList),
      AttrSeed<VIEW_ATTR_FILE_VERSION_8>(kViewQuoteList), AttrSeed<VIEW_ATTR_FILE_VERSION_8>(kViewQuoteList),
      AttrSeed<VIEW_ATTR_FILE_VERSION_10>(kViewQuoteList), AttrSeed<VIEW_ATTR_FILE_VERSION_11>(kViewQuoteList),
      AttrSeed<VIEW_ATTR_FILE_VERSION_12>(kViewQuoteList), AttrSeed<VIEW_ATTR_FILE_VERSION_13>(kViewQuoteList),
      AttrSeed<VIEW_ATTR_FILE_VERSION_14>(kViewQuoteList), AttrSeed<VIEW_ATTR_FILE_VERSION_15>(kViewQuoteList),
      AttrSeed<VIEW_ATTR_FILE_VERSION_15>(kViewQuoteList)};
  const std::string charts[] = {
      AttrSeed<VIEW_ATTR_5>(kViewKLine),        AttrSeed<VIEW_ATTR_FILE_VERSION_7>(kViewKLine),
      AttrSeed<VIEW_ATTR_FILE_VERSION_8>(kViewKLine), AttrSeed<VIEW_ATTR_FILE_VERSION_8>(kViewKLine),
      AttrSeed<VIEW_ATTR_FILE_VERSION_10>(kViewKLine), AttrSeed<VIEW_ATTR_FILE_VERSION_11>(kViewKLine),
      AttrSeed<VIEW_ATTR_FILE_VERSION_12>(kViewKLine), AttrSeed<VIEW_ATTR_FILE_VERSION_13>(kViewKLine),
      AttrSeed<VIEW_ATTR_FILE_VERSION_14>(kViewKLine), AttrSeed<VIEW_ATTR_FILE_VERSION_15>(kViewKLine),
      AttrSeed<VIEW_ATTR_FILE_VERSION_15>(kViewKLine)};
  const std::string panes[] = {PaneSeed<MVCDATA_5>(),  PaneSeed<MVCDATA_7>(),  PaneSeed<MVCDATA_8>(),
                               PaneSeed<MVCDATA_8>(),  PaneSeed<MVCDATA_10>(), PaneSeed<MVCDATA_12>(),
                               PaneSeed<MVCDATA_12>(), PaneSeed<MVCDATA_12>(), PaneSeed<MVCDATA_12>(),
                               PaneSeed<MVCDATA_15>(), PaneSeed<MVCDATA_16>()};
  for (int place = 0; place < fuzz::kViewRecordVersionCount; ++place) {
    const int version = fuzz::kViewRecordVersions[place];
    // Catches an array that has slipped against the version list before a wrong seed is written.
    // The charts need no test of their own, being of the same types as attrs.
    if (attrs[place].size() != ViewAttrRecordSize(version) || panes[place].size() != PaneDataRecordSize(version)) {
      std::fprintf(stderr, "make_seeds: version %d: record sizes differ\n", version);
      std::exit(1);
    }
    const std::string v = std::to_string(version);
    // The harness takes the place from the byte shifted right by one and the kind from its lowest
    // bit: 7 means place 3, pane data.
    const char attr = static_cast<char>(fuzz::ViewRecordChoice(place, false));
    const char pane = static_cast<char>(fuzz::ViewRecordChoice(place, true));
    Seed("viewrecords", "attr_list_v" + v, std::string(1, attr) + attrs[place]);
    Seed("viewrecords", "attr_chart_v" + v, std::string(1, attr) + charts[place]);
    Seed("viewrecords", "pane_v" + v, std::string(1, pane) + panes[place]);
  }
}

}  // namespace

// The indicator files as their writers make them: the shipped library's
// source read and written as both files, a record that does not compile, a
// file cut short; the same enciphered; "iparam.dat" after two saves.
void IndexSeeds(const std::filesystem::path &librarySource) {
  std::string source;
  platform::ReadWholeFile(librarySource.string(), source);
  CVxIndexManager library;
  std::string error;
  // The source is kept as UTF-8 while the program's text is GBK, hence the conversion. A source
  // that does not parse ends the run, as the seeds below are all made from this library.
  if (!ReadIndexLibrarySource(platform::Utf8ToGbk(source), library, error)) {
    std::fprintf(stderr, "make_seeds: %s\n", error.c_str());
    std::exit(1);
  }
  CVxIndex *user = new CVxIndex;
  SetIndexName(user->name, "MINE");
  user->formula = "A:C;";
  library.AddIndex("我的", user);
  const std::string system = WriteIndexLibrary(library, kSystemIndexFile);
  const std::string users = WriteIndexLibrary(library, kUserIndexFile);
  Seed("indexlibrary", "system", std::string(1, '\0') + system);
  Seed("indexlibrary", "user", std::string(1, '\1') + users);
  Seed("indexlibrary", "cut", std::string(1, '\0') + system.substr(0, system.size() / 2));
  std::string broken = users;
  const size_t formula = broken.find("A:C;");
  // Four characters replace four, so lengths and positions stored in the file still hold and only
  // the formula is bad.
  if (formula != std::string::npos) broken.replace(formula, 4, "A:Q(");
  Seed("indexlibrary", "not_compiled", std::string(1, '\1') + broken);

  // Three key lengths, 16, 8 and 9 characters, against three sizes of text: a whole library, a
  // single byte, and 10241 bytes, one more than 10 * 1024.
  Seed("indexcipher", "system", std::string(1, '\0') + CDesEnc("FUZZKEY0FUZZKEY1").Encrypt(system));
  Seed("indexcipher", "one_byte", std::string(1, '\1') + CDesEnc("ABCDEFGH").Encrypt("x"));
  Seed("indexcipher", "chunk", std::string(1, '\2') + CDesEnc("ABCDEFGHI").Encrypt(std::string(10241, 'c')));

  {
    platform::testing::TempDir dir;
    std::filesystem::create_directories("../user");
    std::strcpy(UserPath, "..\\user\\");
    CVxIndex kdj, macd;
    for (CVxIndex *ix : {&kdj, &macd}) {
      SetIndexName(ix->name, ix == &kdj ? "KDJ" : "MACD");
      // Parameters P0 to P2 get the values 5, 6 and 7, all within 1 to 100. The default is 7, so
      // two values differ from it and one does not.
      for (int i = 0; i < 3; ++i) {
        CVxIndexParam p{};
        std::snprintf(p.name, sizeof p.name, "P%d", i);
        p.minimum = 1, p.maximum = 100, p.defaultValue = 7, p.value = 5 + i;
        ix->AddParam(p);
      }
    }
    // Both saves go to the one "iparam.dat", which must be read back before dir goes out of scope.
    kdj.SaveParamValues(0);
    macd.SaveParamValues(5);
    const std::string file = platform::testing::TempDir::Read("../user/iparam.dat");
    Seed("iparam", "two_records", std::string("\x05\x03", 2) + file);
    Seed("iparam", "slot_zero", std::string("\x10\x03", 2) + file);
    // The last record loses its end. The file must have at least 100 bytes, or the unsigned
    // subtraction wraps and substr returns it whole.
    Seed("iparam", "cut", std::string("\x15\x10", 2) + file.substr(0, file.size() - 100));
  }
}

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <corpus folder>\n");
    return 2;
  }
  // Both paths are made absolute before fuzz::Init changes the current folder; a relative one
  // would afterwards point into the temporary tree. For "fuzz/corpus" the two steps up lead to the
  // source root.
  seedfiles::Out() = std::filesystem::absolute(argv[1]);
  const std::filesystem::path librarySource =
      std::filesystem::absolute(argv[1]) / ".." / ".." / "client" / "indicators" / "system" / "VxIndexS.txt";
  fuzz::Init();
  ReplySeeds();
  RealDataSeeds();
  StartupSeeds();
  LocalFileSeeds();
  LinkSeeds();
  ViewRecordSeeds();
  IndexSeeds(librarySource);
  return 0;
}
