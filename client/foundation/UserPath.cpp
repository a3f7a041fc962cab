/*
 * Holds the user folder's path, empty until start-up fills it.
 */
#include "foundation/UserPath.h"

char UserPath[260] = {};
