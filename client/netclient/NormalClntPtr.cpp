#include "netclient/NormalClntPtr.h"

TNormalClnt *pNormalClnt = nullptr;
