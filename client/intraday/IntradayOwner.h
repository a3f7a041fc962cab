// What a day series asks of the intraday view that shows it.
#pragma once

// The main window's "均价计算模式": "服务端优先(&S)" checked, else the
// checked one of "采用金额(&O)", "累计金额(&A)" and "累计笔数(&T)".
enum class AverageMode { Server, Amount, PriceTimesVolume, Count };

class IntradayOwner {
 public:
  virtual ~IntradayOwner() = default;
  virtual AverageMode GetAverageMode() const = 0;
};

// Whether the overlays of an intraday chart share the instrument's price
// scale ("绝对坐标") rather than one each ("相对坐标", the default); set by
// the overlay dialog.
extern bool OverlayAxisAbsolute;
