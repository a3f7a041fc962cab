// PageUp or PageDown paging through instruments (quote lists and charts):
// while it is held, instrument changes leave the real-time subscription list
// alone; the key's release clears it and rebuilds the list once.
#pragma once

extern bool PagingKeyHeld;
