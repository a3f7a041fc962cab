// The layer's services as the plug-in received them when it was loaded
// (platform/win/LayerServices.h); the plug-in links nothing of the layer.
#pragma once

#include "platform/win/LayerServices.h"

namespace traxil {

// Null before the layer attached the plug-in.
const VexonLayerServices *Services();
// What process attach does: keep the table, read the close-today switch.
void Attach(const VexonLayerServices *services);
// What the unload does: the pool and the memory of finalised pools go.
void Detach();

}  // namespace traxil
