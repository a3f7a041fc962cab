// The distributor's texts on the trading area's contact page and the
// choices of its order panels, put there once after the area is set up.
#include "mainwindow/AppHook.h"
#include "mainwindow/HelpMenu.h"

namespace {

void SetText(TLabel *label, const std::string &text) {
  if (label) label->SetCaption(text);
}

// The link opens what the label shows at the time of the click.
void MakeLink(TLabel *label) {
  if (!label) return;
  StyleAsLink(label);
  label->OnClick = [label](TObject *) {
    TWinControl *parent = label->Parent();
    OpenHelpLink(parent ? parent->Handle() : nullptr, label->Caption());
  };
}

}  // namespace

void ApplyContactPage(TradingArea &area, const ContactTexts &texts) {
  SetText(area.LabelCompany, texts.company);
  SetText(area.LabelCopyright, texts.copyright);
  SetText(area.LabelTelephone, texts.telephone);
  SetText(area.LabelWebSite, texts.webSite);
  SetText(area.LabelHelpUrl, texts.helpUrl);
  MakeLink(area.LabelWebSite);
  MakeLink(area.LabelHelpUrl);
}

void ApplyOrderPanelChoices(TradingArea &area, const OrderPanelChoices &choices) {
  if (choices.hideHedgeFlag)
    for (TComboBox *box : {area.ComboBoxHedge, area.ComboBoxHedge2})
      if (box) box->SetVisible(false);
  TComboBox *third = area.ComboBoxHedge3;
  if (!third || !choices.showThirdChoice) return;
  third->SetVisible(true);
  TControlItems &items = *third->Items();
  if (items.Count() == 2 && items.Strings(0) == choices.thirdItems[0] && items.Strings(1) == choices.thirdItems[1])
    return;
  const int selected = third->ItemIndex();
  items.Clear();
  for (const char *item : choices.thirdItems) items.Add(item);
  third->SetItemIndex(selected >= 0 && selected < 2 ? selected : 0);
}
