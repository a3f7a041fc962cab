// The one information-server client of the process, null while there is
// none (offline, or after the connection was lost).
#pragma once

class TNormalClnt;

extern TNormalClnt *pNormalClnt;
