/*
 * Lets one request at a time own the gate and matches replies to requests by number, oldest first.
 * A caller waits for the gate, takes ownership with BeginRequest and names its replies with
 * Expect; Answer then removes the match and signals the gate only if that request still owns it.
 * The lock covers the queue, the owner and the reply text.
 */
#include "plugin/RequestGate.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "platform/win/WinSync.h"
#include "plugin/PluginState.h"
#include "plugin/Services.h"

namespace traxil {
namespace {

struct Awaited {
  uint64_t request;
  int number;
};

std::mutex lock;
std::deque<Awaited> awaited;
uint64_t holder = 0;
uint64_t lastRequest = 0;

void CopyReply(const char *text) {
  char *out = State().replyText;
  const size_t n = text ? strnlen(text, sizeof State().replyText - 1) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = '\0';
}

void SignalLocked() {
  holder = 0;
  if (State().requestGate) Services()->SetEvent(State().requestGate);
}

}  // namespace

bool WaitGate(DWORD ms) {
  HANDLE gate = State().requestGate;
  // Without a gate, a real wait counts as passed and a mere poll as failed.
  if (!gate) return ms != 0;
  return Services()->WaitForSingleObject(gate, ms) == WAIT_OBJECT_0;
}

bool GateFree() {
  HANDLE gate = State().requestGate;
  if (!gate || Services()->WaitForSingleObject(gate, 0) != WAIT_OBJECT_0) return false;
  // The successful wait has consumed the auto-reset signal, so it is put back.
  Services()->SetEvent(gate);
  return true;
}

uint64_t BeginRequest() {
  std::lock_guard<std::mutex> guard(lock);
  holder = ++lastRequest;
  return holder;
}

void Expect(uint64_t request, int replyNumber) {
  std::lock_guard<std::mutex> guard(lock);
  awaited.push_back({request, replyNumber});
}

void Unexpect(uint64_t request, int replyNumber) {
  std::lock_guard<std::mutex> guard(lock);
  for (auto it = awaited.rbegin(); it != awaited.rend(); ++it)
    if (it->request == request && it->number == replyNumber) {
      // Removes the newest match; base() points one past a reverse iterator's element, hence the
      // step with next.
      awaited.erase(std::next(it).base());
      return;
    }
}

bool Answer(int replyNumber, const Outcome &outcome) {
  std::lock_guard<std::mutex> guard(lock);
  for (auto it = awaited.begin(); it != awaited.end(); ++it) {
    if (it->number != replyNumber) continue;
    // If request 4 was given up and 5 now owns the gate, a late reply to 4 only leaves the queue
    // and cannot free the gate.
    const bool holds = holder != 0 && it->request == holder;
    awaited.erase(it);
    if (holds && outcome.ends) {
      if (outcome.setReply) {
        // Stored before the signal, so the woken waiter finds the text complete.
        CopyReply(outcome.text);
        State().replyOk = outcome.ok ? 1 : 0;
      }
      SignalLocked();
    }
    return holds;
  }
  return false;
}

bool AnswersHolder(int replyNumber) {
  std::lock_guard<std::mutex> guard(lock);
  for (const Awaited &a : awaited)
    if (a.number == replyNumber) return holder != 0 && a.request == holder;
  return false;
}

void FreeGate() {
  std::lock_guard<std::mutex> guard(lock);
  SignalLocked();
}

bool ReadReply(char *text, size_t size) {
  std::lock_guard<std::mutex> guard(lock);
  if (text && size) {
    const size_t n = strnlen(State().replyText, size - 1);
    std::memcpy(text, State().replyText, n);
    text[n] = '\0';
  }
  return State().replyOk != 0;
}

void ClearReply() {
  std::lock_guard<std::mutex> guard(lock);
  State().replyOk = 0;
  State().replyText[0] = '\0';
}

void ForgetRequests() {
  std::lock_guard<std::mutex> guard(lock);
  awaited.clear();
  // The request counter runs on, so old numbers are not reused.
  holder = 0;
}

}  // namespace traxil
