// Diagnostic lines of the market-data clients (connection steps such as a
// followed redirect). Never given a password or other secret. They go to
// the standard error stream unless a sink is set.
#pragma once

#include <functional>
#include <string>

void NetLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Null puts the standard error stream back.
void SetNetLogSink(std::function<void(const std::string &line)> sink);
