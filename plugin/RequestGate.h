// The request gate: one request waits for its reply at a time. Which
// request holds it is kept, and so are the requests whose replies have not
// come yet, per reply number: a reply answers the oldest request of its
// number and frees the gate (with the reply-OK flag and text for
// OrderInsert) only when that request holds it. Pushes and late replies
// post their events and touch neither.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

namespace traxil {

// Bounds every wait that has no limit of its own: a reply that never comes
// must not hold the host's thread.
constexpr DWORD kGateWaitMs = 30000;
// The failure text of a request whose send failed or whose reply is lost.
inline constexpr const char *kLostConnection = "与服务器的连接已断开。";

// Waits at most ms for the gate: true when taken. Without the gate event a
// wait goes on at once and a test (ms 0) finds it busy.
bool WaitGate(DWORD ms);
// The gate is free when it can be taken (and is given back at once).
bool GateFree();

// The export that took the gate holds it from now on as a new request.
uint64_t BeginRequest();
// Before a send: the request awaits a reply of this number.
void Expect(uint64_t request, int replyNumber);
// After a failed send: that reply will not come.
void Unexpect(uint64_t request, int replyNumber);

struct Outcome {
  bool ends = true;             // the holder's request is answered by it
  bool setReply = false;        // the reply-OK flag and text for OrderInsert
  bool ok = false;
  const char *text = nullptr;
};
// A reply of this number: the oldest request awaiting it is answered. True
// when that request holds the gate; then, when outcome.ends, the flag and
// text are set and the gate is freed.
bool Answer(int replyNumber, const Outcome &outcome = {});
// Whether a reply of this number would answer the gate's holder.
bool AnswersHolder(int replyNumber);

// The holder is forgotten (its late replies post only) and the gate freed.
void FreeGate();
// The reply-OK flag and text as the holder's reply left them.
bool ReadReply(char *text, size_t size);
void ClearReply();
// A login or a finalise: no request is outstanding.
void ForgetRequests();

}  // namespace traxil
