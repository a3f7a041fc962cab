// Windows face names mapped to installed font files through fontconfig.
// The Chinese faces ("宋体", "黑体", "楷体_GB2312", "隶书", ...) and "System"
// go to installed fonts that cover Chinese; the Latin faces ("Tahoma",
// "Arial", "MS Sans Serif", "Verdana", "Courier", ...) go to metric-alike or
// generic faces, with a Chinese face behind them for the characters they
// lack, as Windows links SimSun behind its Latin fonts.
#pragma once

#include <string>

namespace platform::gdi {

struct FaceFile {
  std::string path;  // empty when nothing was found
  int index = 0;
};

struct FaceMapping {
  bool testFont = false;
  bool chineseFace = false;  // metrics of a Chinese face: the cell is the em square
  FaceFile primary;
  FaceFile fallback;  // for characters the primary face lacks
};

// `face` is GBK, as in LOGFONTA.
FaceMapping MapFaceName(const char *face, bool bold, bool italic);

}  // namespace platform::gdi
