// The user folder: where every per-user file lives. Fixed once at start-up;
// it always ends with "\".
#pragma once

extern char UserPath[260];
