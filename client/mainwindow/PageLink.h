// What the main window needs of its page window and of the panes' views:
// the page framework implements it; until it exists no page is made (the
// main window then skips every step that walks the views), and tests stand
// in through it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/EArray.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

class TMultiViewMain;

class FrameView {
 public:
  virtual ~FrameView() = default;
  virtual int Kind() const = 0;
  // Set after the view's first load; only loaded views are told anything.
  virtual bool Loaded() const = 0;
  virtual HWND Handle() = 0;
  virtual void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) = 0;
  // Appends the view's instruments (keeping to 256 entries itself).
  virtual void CollectInstruments(EArray<STKMS> *list) = 0;
  virtual void Reload() {}
  virtual void ApplySettings() {}
  // The K-line or tick zoom of the display options.
  virtual void SetZoom(int level) {}
  // A quote list's current block id (-1 none).
  virtual int CurrentBlock() const { return -1; }
  // A chart keeps its blocks by name across a reload of the block tables.
  virtual void SaveBlockNames() {}
  virtual void RestoreBlockNames() {}
};

class FramePage {
 public:
  virtual ~FramePage() = default;
  virtual int PaneCount() = 0;
  virtual FrameView *Pane(int index) = 0;
  virtual FrameView *ActivePane() = 0;
  // The page file's path, empty when the page has none.
  virtual std::string PagePath() = 0;
  // True when some pane has no view (kind 0).
  virtual bool HasEmptyPane() = 0;
  // Save mode 1: under a new name.
  virtual void SavePage(int mode) = 0;
  // The page window the commands work on; null for a page without one.
  virtual TMultiViewMain *Window() const { return nullptr; }
  // "新建页面(&N)": a page window of one empty pane and no file in place of
  // this one's, the old one closed and destroyed.
  virtual void NewPage() {}
  // Another page in its place (mode 1 no automatic save first, 2 the
  // default page).
  virtual void OpenPage(const std::string &path, int mode) {}
};

class TMFrame;
// Makes the page window for the main window (null: none). Unset, there is none.
using PageWindowFactory = FramePage *(*)(TMFrame *frame);
void SetPageWindowFactory(PageWindowFactory factory);
PageWindowFactory GetPageWindowFactory();
