// What the status bar opens in the page window: an instrument in the
// intraday chart, a headline in the news view. The page window's switching
// does it (StatusBarViews.cpp); tests put a recording one in its place.
#pragma once

#include "marketdata/StockKeys.h"

class TMFrame;

class StatusBarViews {
 public:
  virtual ~StatusBarViews() = default;
  virtual void ShowIntraday(const STKPTR &instrument) = 0;
  // The headline's text (GBK) in the news view.
  virtual void ShowNews(const char *headline) = 0;
  // No headline under the cursor: the news tool button.
  virtual void NewsButton() = 0;
};

// The page window's way, for the main window.
StatusBarViews *MakePageStatusViews(TMFrame *frame);
