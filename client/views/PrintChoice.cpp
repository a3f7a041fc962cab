/*
 * Shows the print dialog with the frame's dialog flag raised around it, where a frame exists.
 */
#include "views/PrintChoice.h"

#include "platform/vcl/Dialogs.h"
#include "views/ViewFrame.h"

bool ChoosePrinter(TComponent *owner) {
  TPrintDialog dialog(owner);
  CViewFrame *frame = ViewFrame();
  if (frame) frame->SetDialogShowing(true);
  const bool chosen = dialog.Execute();
  if (frame) frame->SetDialogShowing(false);
  return chosen;
}
