// The replies and pushes of the broker's component: the router that picks
// each one's handler by its number, and the attribute reader the handlers
// share.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win/ComTypes.h"

namespace traxil {

class CTradeComClient;

// On the component's event thread. A text that is no XML, or has no root or
// no "ID", is logged and dropped.
void DispatchTradeReply(CTradeComClient *client, BSTR reply);

// Kind "1": the root's attribute (its first when attribute is null); kind
// "2": that attribute of the root's first child named element (the first
// child when null). Found: its value, at most outSize - 1 bytes and a
// terminator, and true; else out stays as it was. Names are case-sensitive.
bool XmlGetValue(const char *text, const char *element, const char *attribute, const char *kind, char *out,
                 size_t outSize);

// A BSTR in the program's code page.
std::string FromBstr(BSTR text);

// The unload waits for the notices still shown by threads of their own.
void WaitForNotices();

}  // namespace traxil
