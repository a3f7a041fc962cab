/*
 * Ties each view kind to the function that makes its window, so that pages can ask the factory by
 * kind; the news view and the quote list's hooks have registration calls of their own.
 */
#include "mainwindow/ViewKinds.h"

#include "analytics/TReportTStl.h"
#include "charts/TTechForm.h"
#include "intraday/TRendForm.h"
#include "news/TMsgForm.h"
#include "news/TTextForm.h"
#include "quotelists/TRankingView.h"
#include "quotelists/TReport.h"
#include "views/ViewAttr.h"
#include "views/ViewFactory.h"

void RegisterViewKinds() {
  RegisterViewKind(kViewRanking, CreateRankingView);
  RegisterViewKind(kViewIntraday, MakeRendForm);
  RegisterViewKind(kViewCompanyInfo, MakeTextForm);
  RegisterViewKind(kViewOptionBoard, MakeReportTStl);
  RegisterViewKind(kViewKLine, MakeTechForm);
  RegisterNewsView(MakeMsgForm);
  InstallReportHooks();
}
