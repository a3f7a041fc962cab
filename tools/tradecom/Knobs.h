// What the tests set of the component stand-in, and the layer's services
// it took when it was loaded. Knobs are words of VEXON_TRADECOM, read at
// each use: "no-session", "no-trader" (objects not creatable), "no-point"
// (the trader without its connection point), "advise-fails",
// "login-fails" (login result -1), "login-hresult", "send-hresult" (the
// methods fail), "send=<n>" (every send answers n and sends nothing).
// VEXON_TRADECOM_JOURNAL names a file that gets one line for each send and
// each event delivered, with its thread and time.
#pragma once

#include <string>

#include "platform/win/LayerServices.h"

namespace tradecom {

bool Knob(const char *word);
// The value of "<word>=<n>", or fallback.
long KnobValue(const char *word, long fallback);
void Note(const std::string &line);

// Null before the layer attached the library.
const VexonLayerServices *Layer();
void Attach(const VexonLayerServices *services);

// GBK into a BSTR of the layer's allocator, and back.
BSTR NewBstr(const std::string &gbk);
std::string FromBstr(BSTR text);

}  // namespace tradecom
