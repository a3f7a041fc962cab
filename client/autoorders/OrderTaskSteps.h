// What the runner's passes, the timer step and the order hooks share: the
// task log's stamped lines, the result records, the removal of a task with
// its consequences and the end of the batch. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "autoorders/OrderTasks.h"
#include "shared/TradeFields.h"

namespace order_tasks {

// Takes the local time that the next lines carry.
void Stamp();
// A task-log line: the stamp, then the text; an empty text is an empty line.
void Line(const std::string &text);
// Result record 3015 "0|<kind>|<result>|<text>"; with data, the text is the
// lead and the data its second part.
void Result(uint8_t kind, int result, const std::string &text);
void ResultData(uint8_t kind, int result, const std::string &text, const std::string &data);

// printf into a string, whole.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The task's order in the order list (reference without regard to case), or
// null.
CVexoOrderField *FindTaskOrder(const OrderScript &task);

// The task at the index failed: counted, removed, and the one blocked task
// behind it dropped.
void FailTask(int32_t index);
// The task at the index is done: removed; a blocked task now in its place
// is freed. True when the runner should run (a task was freed, or the list
// is empty).
bool CompleteTask(int32_t index);
// The task's texts bounded (its buffers came from a creator).
std::string Description(const OrderScript &task);
std::string Reference(const OrderScript &task);

// A pass found the list empty: the end records and the task log closed or
// its count shown.
void EndBatch();
// A pass found tasks: a batch is under way.
void OpenBatch();

}  // namespace order_tasks
