// The indicator dialogs as the K-line chart opens them: parameters
// (TIndexParamDlg), reference lines (TIndexRefLineDlg) and the formula
// editor (TIndexEditorDlg). The formula subsystem installs them; until it
// does, the chart's commands open nothing.
#pragma once

#include <string>

#include "indicators/VxIndex.h"

class TTechForm;

class KLineIndexDialogs {
 public:
  virtual ~KLineIndexDialogs() = default;
  // True on OK with the texts of the edits 1 to 16 and the state of
  // "应用到所有周期".
  virtual bool EditParams(CVxIndex &index, TTechForm &view, int periodCode, std::string (&edits)[kIndexMaxParams],
                          bool &allPeriods) = 0;
  // The dialog edits the indicator's reference lines itself; true on OK.
  virtual bool EditRefLines(CVxIndex &index, TTechForm &view) = 0;
  // Loaded with the library indicator; true on OK with the edited copy.
  virtual bool EditFormula(TTechForm &view, const CVxIndex &library, CVxIndex &edited) = 0;
};

// Null removes them.
void SetKLineIndexDialogs(KLineIndexDialogs *dialogs);
KLineIndexDialogs *InstalledKLineIndexDialogs();
