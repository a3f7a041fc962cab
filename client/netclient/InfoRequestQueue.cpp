#include "netclient/InfoRequestQueue.h"

InfoRequestRing InfoRequests{};

void ClearRequestQueue() {
  InfoRequests.history = 0;
  InfoRequests.sent = 0;
  InfoRequests.next = 0;
  InfoRequests.write = 0;
  InfoRequests.live = 0;
}
