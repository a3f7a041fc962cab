// The class library, all of it.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/TGraphic.h"
#include "platform/vcl/TTimer.h"
#include "platform/vcl/VclTypes.h"
#include "platform/vcl/MessageDialog.h"
