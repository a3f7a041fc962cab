/*
 * Looks up test settings in the environment, appends lines to a journal file and converts text
 * between GBK strings and BSTRs. The conversions run through the service table that Attach stores,
 * and they use it without a null check, so Attach must have accepted a table before either is
 * called. The settings and the journal work without it.
 */
#include "tools/tradecom/Knobs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/win/WinCodePage.h"

namespace tradecom {
namespace {
const VexonLayerServices *layer = nullptr;

// The commas put around the list let a search match whole words: "no-point" becomes ",no-point,",
// in which ",point," is not found.
std::string Words() {
  const char *text = std::getenv("VEXON_TRADECOM");
  return text ? "," + std::string(text) + "," : std::string();
}
}  // namespace

bool Knob(const char *word) { return Words().find("," + std::string(word) + ",") != std::string::npos; }

long KnobValue(const char *word, long fallback) {
  const std::string words = Words();
  const size_t at = words.find("," + std::string(word) + "=");
  if (at == std::string::npos) return fallback;
  // The 2 steps over the comma and the equals sign. In ",send=-3," the match is at 0, so 0 + 4 + 2
  // lands on "-3", and strtol stops at the next comma.
  return std::strtol(words.c_str() + at + std::strlen(word) + 2, nullptr, 10);
}

void Note(const std::string &line) {
  const char *path = std::getenv("VEXON_TRADECOM_JOURNAL");
  if (!path || !*path) return;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (std::FILE *f = std::fopen(path, "a")) {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(f, "%s thread=%s ms=%lld\n", line.c_str(), thread.str().c_str(), static_cast<long long>(ms));
    std::fclose(f);
  }
}

const VexonLayerServices *Layer() { return layer; }

void Attach(const VexonLayerServices *services) {
  // A table smaller than the struct known here is ignored, since its last members would lie past
  // its end; the pointer held before then stays.
  if (services && services->size >= sizeof(VexonLayerServices)) layer = services;
}

BSTR NewBstr(const std::string &gbk) {
  if (gbk.empty()) return layer->SysAllocStringLen(nullptr, 0);
  // Without a buffer the call only returns the number of wide characters; the second call fills
  // the BSTR allocated to that length.
  const int n = layer->MultiByteToWideChar(CP_ACP, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  BSTR text = layer->SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n : 0));
  if (text && n > 0) layer->MultiByteToWideChar(CP_ACP, 0, gbk.data(), static_cast<int>(gbk.size()), text, n);
  return text;
}

std::string FromBstr(BSTR text) {
  const UINT n = layer->SysStringLen(text);
  if (!text || n == 0) return {};
  const int bytes = layer->WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) layer->WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace tradecom
