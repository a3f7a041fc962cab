// The library's two files: their plain layout byte for byte, the split by
// the system flag, the merge of the user's groups, two saves with a load
// between them, and every damaged file giving its message or none.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/UserPath.h"
#include "indicators/DesEnc.h"
#include "indicators/FormulaCompiler.h"
#include "indicators/IndexLibraryFile.h"
#include "indicators/IndexPassword.h"
#include "indicators/VxIndexManager.h"
#include "platform/testing/TempDir.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"

namespace {

using platform::testing::TempDir;

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char *>(&v), 8); }
std::string Field(const std::string &text, size_t size) { return text + std::string(size - text.size(), '\0'); }
std::string Text(const std::string &text) { return U32(static_cast<uint32_t>(text.size())) + text; }

struct Param {
  std::string name;
  double minimum, maximum, defaultValue, step, value;
};

// A record as the layout gives it, written by hand.
std::string Record(const std::string &name, const std::string &formula, uint32_t flags,
                   const std::vector<Param> &params = {}, const std::string &description = "",
                   const std::string &help = "", const std::string &password = "") {
  std::string r = std::string(1, '\1') + Field(name, 16) + Field(password, 32) + Text(description) +
                  U32(static_cast<uint32_t>(params.size()));
  for (const Param &p : params)
    r += Field(p.name, 32) + F64(p.minimum) + F64(p.maximum) + F64(p.defaultValue) + F64(p.step) + F64(p.value);
  return r + Text(formula) + Text(help) + U32(flags);
}
std::string Group(const std::string &name, const std::string &records) {
  return Field(name, 32) + records + std::string(1, '\0');
}
std::string Plain(const std::string &groups) { return "VxIndex" + U32(1) + groups; }

// The installation's key, as the test's settings give it.
constexpr const char *kTestKey = "TESTKEY0TESTKEY1";
std::string Enciphered(const std::string &plain) { return CDesEnc(kTestKey).Encrypt(plain); }
std::string Deciphered(const std::string &file) {
  std::string plain;
  EXPECT_TRUE(CDesEnc(kTestKey).Decrypt(file, plain));
  return plain;
}

const Param kShort{"SHORT", 2, 200, 12, 1, 12}, kLong{"LONG", 2, 200, 26, 1, 26}, kMid{"MID", 2, 200, 9, 1, 9};
const std::string kMacd = "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;";

class IndexLibraryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("../cfg");
    std::filesystem::create_directories("../user");
    std::strcpy(UserPath, "..\\user\\");
    PutKey();
    platform::HeadlessMessageBoxes().Clear();
  }
  static void PutKey() {
    TempDir::Write("../cfg/Setting.ini", std::string("[Formula]\r\nLibraryKey=") + kTestKey + "\r\n");
  }
  void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }
  static void PutSystem(const std::string &plain) { TempDir::Write("../cfg/VxIndexS.dat", Enciphered(plain)); }
  static void PutUser(const std::string &plain) { TempDir::Write("../user/vxindexu.dat", Enciphered(plain)); }
  // Whatever the case of the name the save gave it.
  static std::string SystemPlain() { return Deciphered(TempDir::Read(platform::HostPath("..\\cfg\\VxIndexS.dat"))); }
  static std::string UserPlain() { return Deciphered(TempDir::Read("../user/vxindexu.dat")); }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    return texts;
  }
  // "group:name,name;group:..." of the library.
  static std::string Shape(const CVxIndexManager &m) {
    std::string s;
    for (const auto &g : m.Groups()) {
      s += g.name + ":";
      for (size_t i = 0; i < g.indexes.size(); ++i) s += (i ? "," : "") + std::string(g.indexes[i]->name);
      s += ";";
    }
    return s;
  }
  TempDir dir_;
};

TEST_F(IndexLibraryFileTest, TheFilesSplitByTheSystemFlagAndASecondSaveIsTheSame) {
  const std::string system =
      Plain(Group("常用", Record("MACD", kMacd, 0x8, {kShort, kLong, kMid}, "平滑异同移动平均线", "用法") +
                              Record("MA", "MA1:MA(CLOSE,5);", 0x9)) +
            Group("空组", ""));
  const std::string user = Plain(Group("常用", Record("MY", "A:C;", 0)) + Group("我的", Record("MINE", "B:O;", 0x1)));
  PutSystem(system);
  PutUser(user);

  CVxIndexManager first;
  ASSERT_EQ(first.LoadIndexFiles(), 1);
  EXPECT_TRUE(Boxes().empty());
  // The user's group of a system group's name joins it, at its end.
  EXPECT_EQ(Shape(first), "常用:MACD,MA,MY;空组:;我的:MINE;");
  const CVxIndex *macd = first.FindIndex("macd");
  ASSERT_NE(macd, nullptr);
  EXPECT_EQ(macd->paramCount, 3);
  EXPECT_EQ(+macd->params[1].defaultValue, 26);  // by value: a packed field
  EXPECT_EQ(macd->help, "用法");

  ASSERT_EQ(first.SaveIndexFiles(), 1);
  // Each group goes to both files, with the members of that file only.
  EXPECT_EQ(SystemPlain(), system + Group("我的", ""));
  EXPECT_EQ(UserPlain(), Plain(Group("常用", Record("MY", "A:C;", 0)) + Group("空组", "") +
                               Group("我的", Record("MINE", "B:O;", 0x1))));
  const std::string savedSystem = SystemPlain(), savedUser = UserPlain();

  CVxIndexManager second;
  ASSERT_EQ(second.LoadIndexFiles(), 1);
  ASSERT_EQ(second.SaveIndexFiles(), 1);
  EXPECT_EQ(SystemPlain(), savedSystem);
  EXPECT_EQ(UserPlain(), savedUser);
  // One file, whatever the case of its name; nothing left beside it and
  // the settings.
  std::vector<std::string> cfg;
  for (const auto &e : std::filesystem::directory_iterator("../cfg")) cfg.push_back(e.path().filename().string());
  std::sort(cfg.begin(), cfg.end());
  EXPECT_EQ(cfg, (std::vector<std::string>{"Setting.ini", "VxIndexS.dat"}));
  EXPECT_FALSE(TempDir::Exists("vit.dat"));
}

TEST_F(IndexLibraryFileTest, LoadingCompilesTakesTheFullUpdateFlagFromTheCompileAndCutsFields) {
  // ZIG needs every bar again on each update, whatever the stored flags say;
  // a stored 0x400 on a formula that does not is dropped.
  const std::string longName = "ABCDEFGHIJKLMNOPQ";  // 17 bytes: the field keeps 15
  std::string record = Record("ZZ", "Z:ZIG(3,10);", 0x8) + Record("PLAIN", "P:C;", 0x408);
  std::vector<Param> seventeen;
  for (int i = 0; i < 17; ++i) seventeen.push_back({"P" + std::to_string(i), 0, 10, 1, 1, 1});
  seventeen[3].name = "p1";  // a name already there, case ignored: dropped
  record += Record("MANY", "X:C;", 0x8, seventeen, std::string(600, 'd'));
  std::string cut = std::string(1, '\1') + longName.substr(0, 16) + Field("", 32) + Text("") + U32(0) + Text("N:C;") +
                    Text("") + U32(0x8);
  // A group name read again, in any case, joins the group read first.
  PutSystem(Plain(Group("G", record + cut) + Group("H", "") + Group("g", Record("LATE", "L:C;", 0x8))));

  CVxIndexManager m;
  m.LoadIndexFiles();
  ASSERT_EQ(Shape(m), "G:ZZ,PLAIN,MANY,ABCDEFGHIJKLMNO,LATE;H:;");
  EXPECT_EQ(m.FindIndex("ZZ")->flags, 0x8u | kIndexAlwaysFull);
  EXPECT_EQ(m.FindIndex("PLAIN")->flags, 0x8u);
  const CVxIndex *many = m.FindIndex("MANY");
  EXPECT_EQ(many->paramCount, 16);
  EXPECT_STREQ(many->params[3].name, "P4");
  EXPECT_STREQ(many->params[15].name, "P16");
  EXPECT_EQ(many->description.size(), 511u);
}

TEST_F(IndexLibraryFileTest, DamagedFilesGiveTheirMessageOrNoneAndLoseNothingAtTheNextSave) {
  const std::string good = Group("G", Record("A", "A:C;", 0x8));
  const std::string userGood = Group("U", Record("B", "B:O;", 0));
  const std::string broken = Record("BAD", "X:NOSUCH(1);", 0);
  const std::string userCut = Group("U", Record("B", "B:O;", 0) + Record("C", "C:H;", 0).substr(0, 30));
  struct Case {
    const char *what;
    std::string system, user;  // enciphered files; empty: none
    int result;
    std::string shape;
    std::vector<std::string> boxes;
    bool systemKept, userKept;  // the old file stays beside the first save
    std::string writtenBack;     // plain bytes the save writes back, in that file
  };
  std::string version2 = Plain(good);
  version2[7] = 2;
  const std::string readError = "错误:读取系统指标配置文件时出现错误，请重新安装本软件。  ";
  const std::string headerError = "错误:系统指标配置文件出错，请重新安装本软件。  ";
  const std::string notImported = "提示:部分技术分析指标未能导入，这些指标可能是由较新版本的软件所生成。  ";
  const std::string user = Enciphered(Plain(userGood));
  const Case cases[] = {
      {"no system file", "", user, 0, "U:B;", {readError}, false, false, ""},
      {"system file of another key", CDesEnc("OTHER").Encrypt(Plain(good)), user, 0, "U:B;", {readError}, true,
       false, ""},
      {"system magic", Enciphered("VxIndeX" + U32(1) + good), user, 0, "U:B;", {headerError}, true, false, ""},
      {"system version 2", Enciphered(version2), user, 0, "U:B;", {headerError}, true, false, ""},
      {"no user file", Enciphered(Plain(good)), "", 0, "G:A;", {}, false, false, ""},
      {"user magic", Enciphered(Plain(good)), Enciphered("VXINDEX" + U32(1) + userGood), 0, "G:A;", {}, false, true,
       ""},
      {"user version 2", Enciphered(Plain(good)), Enciphered("VxIndex" + U32(2) + userGood), 0, "G:A;", {}, false,
       true, ""},
      {"user record cut short", Enciphered(Plain(good)), Enciphered(Plain(userCut)), 1, "G:A;U:B;", {}, false, true,
       Record("C", "C:H;", 0).substr(0, 30)},
      {"user record that does not compile", Enciphered(Plain(good)),
       Enciphered(Plain(Group("U", broken + Record("B", "B:O;", 0)))), 1, "G:A;U:B;", {notImported}, false, false,
       broken},
      {"system record that does not compile", Enciphered(Plain(Group("G", broken + Record("A", "A:C;", 0x8)))), user,
       1, "G:A;U:B;", {notImported}, false, false, broken},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *folder : {"../cfg", "../user"}) {
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
    }
    PutKey();
    if (!c.system.empty()) TempDir::Write("../cfg/VxIndexS.dat", c.system);
    if (!c.user.empty()) TempDir::Write("../user/vxindexu.dat", c.user);
    platform::HeadlessMessageBoxes().Clear();
    CVxIndexManager m;
    EXPECT_EQ(m.LoadIndexFiles(), c.result);
    EXPECT_EQ(Shape(m), c.shape);
    EXPECT_EQ(Boxes(), c.boxes);

    // What was read in part stays beside the new file; what the load could
    // not take is written back, so a second round changes nothing.
    ASSERT_EQ(m.SaveIndexFiles(), 1);
    EXPECT_EQ(TempDir::Read("../cfg/VxIndexS.dat.bak"), c.systemKept ? c.system : "");
    EXPECT_EQ(TempDir::Read("../user/vxindexu.dat.bak"), c.userKept ? c.user : "");
    const std::string system = SystemPlain(), user = UserPlain();
    if (!c.writtenBack.empty()) {
      EXPECT_NE((std::string(c.what).find("system") == 0 ? system : user).find(c.writtenBack), std::string::npos);
    }
    CVxIndexManager again;
    again.LoadIndexFiles();
    EXPECT_EQ(Shape(again), Shape(m));
    ASSERT_EQ(again.SaveIndexFiles(), 1);
    EXPECT_EQ(SystemPlain(), system);
    EXPECT_EQ(UserPlain(), user);
  }
}

TEST_F(IndexLibraryFileTest, TypedPasswordsOfOldFilesVerifyAndAreSavedAsHashes) {
  PutSystem(Plain(Group("G", Record("SECRET", "A:C;", 0xC, {}, "", "", "Open Sesame"))));
  CVxIndexManager m;
  m.LoadIndexFiles();
  const CVxIndex *ix = m.FindIndex("SECRET");
  ASSERT_NE(ix, nullptr);
  EXPECT_TRUE(IsHashedIndexPassword(ix->password));
  EXPECT_TRUE(CheckIndexPassword(ix->password, "open sesame"));
  EXPECT_TRUE(CheckIndexPassword(ix->password, "OPEN SESAME"));
  EXPECT_FALSE(CheckIndexPassword(ix->password, "open sesam"));
  EXPECT_FALSE(CheckIndexPassword(ix->password, ""));
  ASSERT_EQ(m.SaveIndexFiles(), 1);
  const std::string saved = SystemPlain();
  EXPECT_EQ(saved.find("Open Sesame"), std::string::npos);
  EXPECT_NE(saved.find(std::string(ix->password, 31)), std::string::npos);
  // A field holding a typed password (as an import may) still verifies.
  char typed[32] = "Abc";
  EXPECT_TRUE(CheckIndexPassword(typed, "aBC"));
  EXPECT_FALSE(CheckIndexPassword(typed, "aBCd"));
}

TEST_F(IndexLibraryFileTest, ALibraryNeverLoadedIsNeverSavedAndALoadedOneSavesInTheBackground) {
  PutSystem(Plain(Group("G", Record("A", "A:C;", 0x8))));
  CVxIndexManager m;
  m.AddIndex("G", new CVxIndex);
  EXPECT_FALSE(m.SaveInBackground());
  m.Clear();
  EXPECT_EQ(m.Load(), 0);  // no user file yet
  SetIndexName(m.FindIndex("A")->name, "B");
  ASSERT_TRUE(m.SaveInBackground());
  for (int i = 0; i < 500 && !TempDir::Exists("../user/vxindexu.dat"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EnterCriticalSection(&m.lock);  // the save has left it
  LeaveCriticalSection(&m.lock);
  EXPECT_EQ(SystemPlain(), Plain(Group("G", Record("B", "A:C;", 0x8))));
  EXPECT_EQ(UserPlain(), Plain(Group("G", "")));
}

// Without the installation's key neither file is read, and a save would
// write what the next start could not read: it writes nothing.
TEST_F(IndexLibraryFileTest, WithoutTheInstallationsKeyNothingIsReadOrWritten) {
  PutSystem(Plain(Group("G", Record("A", "A:C;", 0x8))));
  PutUser(Plain(Group("G", Record("MINE", "B:O;", 0))));
  const std::string system = TempDir::Read("../cfg/VxIndexS.dat"), user = TempDir::Read("../user/vxindexu.dat");
  TempDir::Write("../cfg/Setting.ini", "[Formula]\r\n");
  CVxIndexManager m;
  EXPECT_EQ(m.Load(), 0);
  EXPECT_EQ(Shape(m), "");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"错误:读取系统指标配置文件时出现错误，请重新安装本软件。  "}));
  m.AddIndex("G", new CVxIndex);
  EXPECT_EQ(m.SaveIndexFiles(), 0);
  EXPECT_EQ(TempDir::Read("../cfg/VxIndexS.dat"), system);
  EXPECT_EQ(TempDir::Read("../user/vxindexu.dat"), user);
}

}  // namespace
