// The company-information view of a pane (kind 0x2004): the information
// text of the shown instrument ("%sdata\<market>\f10\<code>.txt" of the
// information folder), or a line saying there is none. Like the charts it
// pages through the list handed to it (the pane's Paging) with Page Up and
// Page Down.
#pragma once

#include <string>

#include "views/TChildView.h"

class TTextForm : public TChildView {
 public:
  TTextForm(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
            MVNODE *node);

  // Code 1: another instrument (the company-information command's linked view).
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override;
  // Shows the text of the attributes' instrument.
  void LoadText();
  void PageInstrument(bool previous);

  TLabel *TitleLabel = nullptr;
  TMemo *Text = nullptr;

  void WndProc(TMessage &message) override;
};

// The line the view shows for an instrument without information.
extern const char kNoCompanyInfo[];
// "..\data\<market folder>\f10\<code>.txt"; empty for a key that names no
// instrument or a code that is no plain file name.
std::string CompanyInfoPath(const STKPTR &instrument);

TMultiViewChild *MakeTextForm(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                              EArray<VIEW_ATTR_15> *history, MVNODE *node);
