// The Windows interface as the terminal uses it, one header per area.
#pragma once

#include "platform/win/WinTypes.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinHeap.h"
#include "platform/win/WinMemory.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinLibrary.h"
#include "platform/win/WinProtect.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinWindow.h"
#include "platform/win/WinMessageBox.h"
