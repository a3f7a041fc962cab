#include "mainwindow/ViewKinds.h"

#include "quotelists/TRankingView.h"
#include "quotelists/TReport.h"
#include "views/ViewAttr.h"
#include "views/ViewFactory.h"

void RegisterViewKinds() {
  RegisterViewKind(kViewRanking, CreateRankingView);
  InstallReportHooks();
}
