// What the test plug-in answers to the order requests. A test queues
// answers per export (TestTraderScript in Inject.cpp); each call takes the
// oldest of its export, and without one the call succeeds: OrderInsert then
// hands back the next reference of the session ("1", "2", ...),
// QueryMaxOrderVolume and OrderAction answer 0. Every call is journalled
// with its arguments, so a test reads what the terminal sent.
#pragma once

#include <cstdint>
#include <string>

namespace testtrader {

struct Answer {
  int32_t result = 0;
  bool hasReply = false;  // the reply text replaces the session's reference
  std::string reply;      // OrderInsert's reference, at most 15 bytes
  bool hasError = false;
  std::string error;      // written into the caller's error text
};

// Queues an answer of "OrderInsert", "OrderAction" or "QueryMaxOrderVolume";
// false for another name.
bool QueueAnswer(const char *exportName, const Answer &answer);
// The oldest queued answer of the export, or the default one.
Answer TakeAnswer(const char *exportName);
// Drops every queued answer and starts the references at "1" again.
void ResetAnswers();
// Starts the references at "1" again (each login); queued answers stay.
void ResetReferences();
// The session's next reference.
std::string NextReference();

}  // namespace testtrader
