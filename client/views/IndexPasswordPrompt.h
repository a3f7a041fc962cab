// The prompt for a formula password: asked until the entry matches the
// stored one (case ignored) or the user cancels.
#pragma once

#include <functional>

#include "platform/vcl/vcl.h"

// `run` shows the prompt modally (by default with ModalDialogOpen set).
bool AskIndexPassword(TComponent *owner, const char (&stored)[32],
                      const std::function<int(TForm &)> &run = nullptr);
