// The two indicator submenus "选择指标(&I)": one submenu per group of the
// indicator library, one item per indicator, made afresh on each opening.
#include <cstring>

#include "mainwindow/CommandSupport.h"
#include "mainwindow/DataMenus.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTime.h"
#include "views/TMultiViewMain.h"

namespace {

IndicatorMenuSource *source = nullptr;

constexpr size_t kNameColumns = 16;
constexpr size_t kDescriptionBytes = 111;

}  // namespace

void SetIndicatorMenuSource(IndicatorMenuSource *s) { source = s; }
IndicatorMenuSource *GetIndicatorMenuSource() { return source; }

std::string IndicatorCaption(const char *name, const char *description) {
  std::string caption(name ? name : "", name ? strnlen(name, kNameColumns) : 0);
  caption.resize(kNameColumns, ' ');
  if (!description) return caption;
  // A GBK lead byte takes its trail byte along, or neither goes in.
  size_t n = 0;
  while (description[n] && n < kDescriptionBytes) {
    const size_t width = static_cast<unsigned char>(description[n]) >= 0x81 && description[n + 1] ? 2 : 1;
    if (n + width > kDescriptionBytes) break;
    n += width;
  }
  caption.append(description, n);
  return caption;
}

void TMFrame::RebuildIndicatorMenu(TMenuItem *menu) {
  if (!menu) return;
  menu->Clear();
  if (!source) return;
  for (int g = 0; g < source->GroupCount(); ++g) {
    auto *group = new TMenuItem(this);
    const char *groupName = source->GroupName(g);
    group->Caption = groupName ? groupName : "";
    menu->Add(group);
    for (int i = 0; i < source->IndicatorCount(g); ++i) {
      auto *item = new TMenuItem(this);
      item->Caption = IndicatorCaption(source->Name(g, i), source->Description(g, i));
      item->OnClick = [this](TObject *s) { RefreshIndex(s); };
      group->Add(item);
    }
  }
}

void TMFrame::RefreshIndex(TObject *Sender) {
  auto *item = dynamic_cast<TMenuItem *>(Sender);
  if (!item || !source) return;
  TMultiViewMain *page = commands::PageOf(*this);
  if (commands::KindOf(commands::ActiveView(page)) != kViewKLine) {
    // The "K线图" button first; the chart it opens loads within half a second.
    ToolButton3Click(nullptr);
    commands::LetNewViewLoad();
    page = commands::PageOf(*this);
  }
  TMultiViewChild *view = commands::ActiveView(page);
  if (commands::KindOf(view) != kViewKLine) return;
  // The name is the caption's first 15 characters without the blanks.
  std::string name = item->Caption.substr(0, 15);
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  source->SetIndicator(view, name.c_str());
}
