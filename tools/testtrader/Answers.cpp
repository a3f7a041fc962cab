/*
 * Keeps scripted answers in three first-in, first-out queues, one per order export, beside a
 * counter for order references. QueueAnswer and TakeAnswer pick the queue by the export's name,
 * and State holds everything in one static object. Each public function takes the same lock, so
 * scripting and requests may come from different threads.
 */
#include "tools/testtrader/Answers.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace testtrader {
namespace {

struct Queues {
  std::mutex lock;
  std::deque<Answer> insert, action, maxVolume;
  uint32_t nextReference = 1;
};

Queues &State() {
  static Queues queues;
  return queues;
}

// Returns a pointer into q, so a caller may use it only while holding q.lock; a null or unknown
// name gives null.
std::deque<Answer> *QueueOf(Queues &q, const char *name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "OrderInsert") == 0) return &q.insert;
  if (std::strcmp(name, "OrderAction") == 0) return &q.action;
  if (std::strcmp(name, "QueryMaxOrderVolume") == 0) return &q.maxVolume;
  return nullptr;
}

}  // namespace

bool QueueAnswer(const char *exportName, const Answer &answer) {
  Queues &q = State();
  std::lock_guard<std::mutex> guard(q.lock);
  std::deque<Answer> *queue = QueueOf(q, exportName);
  if (!queue) return false;
  queue->push_back(answer);
  return true;
}

Answer TakeAnswer(const char *exportName) {
  Queues &q = State();
  std::lock_guard<std::mutex> guard(q.lock);
  std::deque<Answer> *queue = QueueOf(q, exportName);
  if (!queue || queue->empty()) return Answer{};
  Answer a = queue->front();
  queue->pop_front();
  return a;
}

void ResetAnswers() {
  Queues &q = State();
  std::lock_guard<std::mutex> guard(q.lock);
  q.insert.clear();
  q.action.clear();
  q.maxVolume.clear();
  q.nextReference = 1;
}

void ResetReferences() {
  Queues &q = State();
  std::lock_guard<std::mutex> guard(q.lock);
  q.nextReference = 1;
}

std::string NextReference() {
  Queues &q = State();
  std::lock_guard<std::mutex> guard(q.lock);
  return std::to_string(q.nextReference++);
}

}  // namespace testtrader
