#include "platform/gdi/FontMapper.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/gdi/TestFont.h"
#include "platform/win/Encoding.h"

// fontconfig loses a few bytes while it parses its configuration (once per
// process); the leak checker of the sanitizer builds is told to ignore it.
#if defined(__SANITIZE_ADDRESS__)
#define VEXON_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXON_LEAK_CHECKED 1  // clang's spelling
#endif
#endif
#if defined(VEXON_LEAK_CHECKED)
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace platform::gdi {

namespace {

struct FaceClass {
  const char *names[10];     // Windows names (GBK), compared without case
  const char *families[8];  // fontconfig families, best first
  const char *generic;
  bool chinese;
};

// The Chinese faces come first so that an unknown or empty name finds them.
// Of the WenQuanYi faces the "Sharp" one is named: it carries hand-made
// bitmaps for 12 to 16 pixels, where outlines drawn without anti-aliasing
// lose strokes.
const FaceClass kClasses[] = {
    {{"宋体", "新宋体", "SimSun", "NSimSun", "宋体-18030", "新宋体-18030"},
     {"SimSun", "NSimSun", "WenQuanYi Zen Hei Sharp", "AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC",
      "WenQuanYi Zen Hei"},
     "serif",
     true},
    {{"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"},
     {"SimHei", "Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Zen Hei Sharp",
      "WenQuanYi Micro Hei"},
     "sans-serif",
     true},
    {{"楷体_GB2312", "楷体", "KaiTi", "KaiTi_GB2312", "隶书", "LiSu", "仿宋_GB2312", "仿宋", "FangSong"},
     {"KaiTi", "LiSu", "FangSong", "AR PL UKai CN", "Noto Serif CJK SC", "WenQuanYi Zen Hei Sharp"},
     "serif",
     true},
    // The system font of a Chinese Windows is a Chinese face of 16 pixels.
    {{"System"}, {"WenQuanYi Zen Hei Sharp", "WenQuanYi Zen Hei", "Noto Sans CJK SC"}, "sans-serif", true},
    // Arial's metrics, which fixed-width texts rely on (a clock of 36
    // pixels holds "88:88"), are the faces made to match them; DejaVu Sans
    // is a tenth wider.
    {{"Arial", "Helvetica"},
     {"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"},
     "sans-serif",
     false},
    {{"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Verdana", "MS Shell Dlg", "MS Shell Dlg 2"},
     {"Tahoma", "Arial", "Liberation Sans", "DejaVu Sans"},
     "sans-serif",
     false},
    {{"Times New Roman", "MS Serif", "Times"}, {"Times New Roman", "Liberation Serif", "DejaVu Serif"}, "serif", false},
    {{"Courier", "Courier New", "Fixedsys", "Terminal", "Lucida Console"},
     {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
     "monospace",
     false},
};

bool SameName(const char *a, const char *b) {
  for (; *a && *b; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x < 0x80 && y < 0x80) {
      if (std::tolower(x) != std::tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return *a == *b;
}

const FaceClass *FindClass(const char *face) {
  for (const FaceClass &c : kClasses)
    for (const char *n : c.names)
      if (n && SameName(n, face)) return &c;
  return nullptr;
}

bool HasChinese(FcPattern *font) {
  FcCharSet *set = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set) return false;
  return FcCharSetHasChar(set, 0x63D0) && FcCharSetHasChar(set, 0x4E2D);  // "提", "中"
}

FaceFile Match(const std::vector<std::string> &families, const char *generic, bool chinese, bool bold, bool italic,
               bool requireChinese) {
  FaceFile out;
  FcPattern *pattern = FcPatternCreate();
  if (!pattern) return out;
  for (const std::string &f : families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(f.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
  if (chinese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("zh-cn"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return out;
  FcChar8 *file = nullptr;
  int index = 0;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file &&
      (!requireChinese || HasChinese(font))) {
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out.path = reinterpret_cast<const char *>(file);
    out.index = index;
  }
  FcPatternDestroy(font);
  return out;
}

std::vector<std::string> Families(const FaceClass &c) {
  std::vector<std::string> out;
  for (const char *f : c.families)
    if (f) out.emplace_back(f);
  return out;
}

FaceMapping Resolve(const char *face, bool bold, bool italic) {
  FaceMapping m;
  const FaceClass &chinese = kClasses[0];
  const FaceClass *c = FindClass(face);
  std::vector<std::string> families;
  const char *generic = "sans-serif";
  if (c) {
    families = Families(*c);
    generic = c->generic;
    m.chineseFace = c->chinese;
  } else {
    // An unknown name is tried as it stands; a Chinese one (or none) falls
    // back to the Chinese default face.
    bool nonAscii = false;
    for (const char *p = face; *p; ++p) nonAscii = nonAscii || (static_cast<unsigned char>(*p) >= 0x80);
    if (*face) families.push_back(GbkToUtf8(face));
    if (nonAscii || !*face) {
      for (const std::string &f : Families(chinese)) families.push_back(f);
      generic = chinese.generic;
      m.chineseFace = true;
    }
  }
  m.primary = Match(families, generic, m.chineseFace, bold, italic, m.chineseFace);
  if (m.chineseFace && m.primary.path.empty()) m.primary = Match(families, generic, false, bold, italic, false);
  m.fallback = Match(Families(chinese), "sans-serif", true, bold, italic, true);
  if (m.fallback.path == m.primary.path && m.fallback.index == m.primary.index) m.fallback = FaceFile{};
  return m;
}

}  // namespace

FaceMapping MapFaceName(const char *face, bool bold, bool italic) {
  if (!face) face = "";
  if (TestFontDefault() || SameName(face, kTestFontFace)) {
    FaceMapping m;
    m.testFont = true;
    return m;
  }
  static std::mutex lock;
  static std::map<std::tuple<std::string, bool, bool>, FaceMapping> cache;
  std::lock_guard<std::mutex> guard(lock);
  static bool ready = FcInit() == FcTrue;
  if (!ready) return FaceMapping{};
  std::string key(face);
  for (char &ch : key)
    if (static_cast<unsigned char>(ch) < 0x80) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto k = std::make_tuple(key, bold, italic);
  auto it = cache.find(k);
  if (it != cache.end()) return it->second;
  FaceMapping m = Resolve(face, bold, italic);
  cache.emplace(k, m);
  return m;
}

}  // namespace platform::gdi
