/*
 * Connects the indicator library, held in IndexManager, to the menus, charts and dialogs that use
 * it. InstallIndicatorLibrary registers small adapters and functions with those parts, which call
 * back through them later. The adapters keep no copy of the library: each call looks in
 * IndexManager again, so changes to the library show at the next call. A failed lookup comes back
 * as null, 0, -1 or false, never as an error. A choice in the indicator submenus returns through
 * LibraryMenus to ShowIndicatorInChart. The two startup steps at the end cover the clean-up at
 * exit.
 */
#include "mainwindow/IndicatorLibraryLink.h"

#include "charts/KLineIndexDialogs.h"
#include "charts/TTechForm.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexFunctions.h"
#include "indicators/TIndexEditorDlg.h"
#include "indicators/TIndexParamDlg.h"
#include "indicators/TIndexRefLineDlg.h"
#include "indicators/VxIndexManager.h"
#include "mainwindow/DataMenus.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "quotelists/TSelStockDlg.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneDefaults.h"
#include "views/SmartSearch.h"
#include "views/ViewCommands.h"

namespace {

// Null for a group number out of range. The pointer leads into the manager's own list, so it is
// for use at once and not for keeping across a change of the library.
const CVxIndexManager::Group *GroupAt(int g) {
  const auto &groups = IndexManager.Groups();
  return g >= 0 && static_cast<size_t>(g) < groups.size() ? &groups[static_cast<size_t>(g)] : nullptr;
}

const CVxIndex *IndicatorAt(int g, int i) {
  const CVxIndexManager::Group *group = GroupAt(g);
  return group && i >= 0 && static_cast<size_t>(i) < group->indexes.size() ? group->indexes[static_cast<size_t>(i)]
                                                                           : nullptr;
}

// The texts handed out are the library's own memory, not copies; the menu builder copies them into
// captions straight away.
class LibraryMenus : public IndicatorMenuSource {
 public:
  int GroupCount() const override { return static_cast<int>(IndexManager.Groups().size()); }
  const char *GroupName(int g) const override {
    const CVxIndexManager::Group *group = GroupAt(g);
    return group ? group->name.c_str() : nullptr;
  }
  int IndicatorCount(int g) const override {
    const CVxIndexManager::Group *group = GroupAt(g);
    return group ? static_cast<int>(group->indexes.size()) : 0;
  }
  const char *Name(int g, int i) const override {
    const CVxIndex *index = IndicatorAt(g, i);
    return index ? index->name : nullptr;
  }
  const char *Description(int g, int i) const override {
    const CVxIndex *index = IndicatorAt(g, i);
    return index ? index->description.c_str() : nullptr;
  }
  void SetIndicator(TMultiViewChild *chart, const char *name) override { ShowIndicatorInChart(chart, name); }
};

// Numbers the indicators in one run across the groups, where the menus use group and position:
// groups of 3 and 5 indicators give a count of 8 and the numbers 0 to 7.
class LibraryCatalog : public IndicatorCatalog {
 public:
  int Count() const override {
    size_t n = 0;
    for (const CVxIndexManager::Group &g : IndexManager.Groups()) n += g.indexes.size();
    return static_cast<int>(n);
  }
  const char *Name(int number) const override {
    // The sign is tested before the cast, since -1 would turn into the largest size_t.
    const CVxIndex *index = number >= 0 ? IndexManager.GetIndexAt(static_cast<size_t>(number)) : nullptr;
    return index ? index->name : nullptr;
  }
  const char *Description(int number) const override {
    const CVxIndex *index = number >= 0 ? IndexManager.GetIndexAt(static_cast<size_t>(number)) : nullptr;
    return index ? index->description.c_str() : nullptr;
  }
};

int FlagsOf(const char *name) {
  const CVxIndex *index = IndexManager.FindIndex(name);
  // The top bit is masked off so that a found indicator never gives a negative number, which keeps
  // -1 free for "not found": flags 0x80000005 come back as 5.
  return index ? static_cast<int>(index->flags & 0x7FFFFFFF) : -1;
}

// A new pane's main-chart slots take the indicators laid over the price chart.
bool IsOverlayIndicator(const char *name) {
  const CVxIndex *index = IndexManager.FindIndex(name);
  return index && index->Kind() == kIndexOverMain;
}

// `flags` is written only when the indicator exists; otherwise the caller's value stays.
bool FindIndicator(const char *name, uint32_t &flags) {
  const CVxIndex *index = IndexManager.FindIndex(name);
  if (index) flags = index->flags;
  return index != nullptr;
}

// "选择" of a status-bar row: the plain picker, no group selected.
bool PickInstrument(TComponent *owner, STKPTR &picked) {
  if (OpenSelStockDlg) return false;  // one picker at a time
  TSelStockDlg picker(owner, TSelStockDlg::kPlain, -1);
  // OK with nothing chosen counts as a cancel, and `picked` is then left untouched.
  if (picker.ShowModal() != mrOk || !picker.HasChosen()) return false;
  picked = picker.Chosen();
  return true;
}

void RefreshChartPanels(TMultiViewChild &view) {
  // Views that do not offer the chart commands, and so have no quote box to refresh, are passed
  // over.
  if (auto *chart = dynamic_cast<ChartMenuCommands *>(&view)) chart->RefreshQuoteBox();
}

// The chart's indicator dialogs; the chart holds the dialog flags meanwhile.
class ChartIndexDialogs : public KLineIndexDialogs {
 public:
  bool EditParams(CVxIndex &index, TTechForm &view, int periodCode, std::string (&edits)[kIndexMaxParams],
                  bool &allPeriods) override {
    TIndexParamDlg dialog(&view, index, periodCode);
    if (dialog.ShowModal() != mrOk) return false;
    // The texts are copied out while the dialog still exists, since it ends with this method. They
    // go back unparsed, and after a cancel neither output has been touched.
    for (int i = 0; i < kIndexMaxParams; ++i) edits[i] = dialog.Edits[i]->Text();
    allPeriods = dialog.CheckBox1->Checked();
    return true;
  }
  // The dialog gets the index by reference, so nothing is copied back here; the result only tells
  // whether OK ended it.
  bool EditRefLines(CVxIndex &index, TTechForm &view) override {
    TIndexRefLineDlg dialog(&view, index);
    return dialog.ShowModal() == mrOk;
  }
  bool EditFormula(TTechForm &view, const CVxIndex &library, CVxIndex &edited) override {
    TIndexEditorDlg dialog(&view);
    dialog.LoadIndex(library);
    if (dialog.ShowModal() != mrOk) return false;
    // The library's entry is const here: the dialog loads it, and its working version goes into
    // `edited` on OK alone. Putting the result into the library is left to the caller.
    edited.Assign(dialog.Working());
    return true;
  }
};

}  // namespace

IndicatorCatalog &LibraryIndicatorCatalog() {
  // Made at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static LibraryCatalog catalog;
  return catalog;
}

void ShowIndicatorInChart(TMultiViewChild *view, const char *name) {
  // A null view, a view of another kind or a null name does nothing; the cast of a null pointer
  // simply gives null.
  if (auto *chart = dynamic_cast<TTechForm *>(view); chart && name) chart->SetIndicator(name, 1);
}

// Call it before the indicator submenus are first opened, as they stay empty until a source is
// set.
void InstallIndicatorLibrary() {
  SetIndexEngine(&FormulaEngine());
  SetIndicatorFlagsLookup(FlagsOf);
  IsMainChartIndicator = IsOverlayIndicator;
  // Static because SetIndicatorMenuSource stores the bare pointer, which must outlive this call.
  static LibraryMenus menus;
  SetIndicatorMenuSource(&menus);
  QuoteOptionHost host;
  host.findIndicator = FindIndicator;
  host.pickInstrument = PickInstrument;
  host.refreshChartPanels = RefreshChartPanels;
  SetQuoteOptionHost(host);
  static ChartIndexDialogs dialogs;
  SetKLineIndexDialogs(&dialogs);
  // Help links take the same path as the web menus, so an opener set with SetWebLinkOpener applies
  // to them as well.
  SetIndexHelpOpener(OpenWebLink);
}

// The library object itself is made before main; at exit its indicators go
// at their place in the order, once a save still running has finished.
StartupStep IndicatorManagerStartup() {
  return {nullptr, [] {
            EnterCriticalSection(&IndexManager.lock);
            IndexManager.Clear();
            LeaveCriticalSection(&IndexManager.lock);
          }};
}

// Unlike the library object, the pools need both halves of the step: one function to set them up
// and one to free them.
StartupStep FunctionPoolsStartup() { return {InitIndexFunctionPools, FreeIndexFunctionPools}; }
