/*
 * Gives the shared paging flag its storage, initially not held.
 */
#include "quotelists/PagingKey.h"

bool PagingKeyHeld = false;
