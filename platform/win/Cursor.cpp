// Cursors: the system cursors, cursor files of the program, and the cursor
// now shown.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/display/Display.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CursorObject.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"

namespace platform {
namespace {

constexpr WORD kSystemIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643,
                               32644, 32645, 32646, 32648, 32649, 32650, 32651};

// byHandle holds the objects; system and named only point to handles in it, and DestroyCursor
// leaves those handles alone so that neither table goes stale. The mutex guards all of it.
struct Cursors {
  std::mutex mutex;
  std::map<HCURSOR, std::shared_ptr<CursorObject>> byHandle;
  std::map<WORD, HCURSOR> system;
  std::map<std::string, HCURSOR> named;  // the program's cursors by lower-case name
  // Handles are plain numbers, not addresses, and are not given out twice, so a destroyed one is
  // simply not found.
  uintptr_t next = 0x20010;
};

Cursors &TheCursors() {
  // Never deleted, so cursor calls made while statics are torn down at exit still find it.
  static auto *cursors = new Cursors;
  return *cursors;
}

std::atomic<HCURSOR> g_current{nullptr};
std::atomic<int> g_showCount{0};

// The caller must hold the mutex.
HCURSOR AddLocked(Cursors &c, std::shared_ptr<CursorObject> object) {
  HCURSOR h = reinterpret_cast<HCURSOR>(c.next);
  c.next += 4;
  c.byHandle[h] = std::move(object);
  return h;
}

// Nothing here checks the size; the caller must know that at + 1 lies inside. The casts keep bytes
// above 0x7F from being sign-extended.
uint16_t U16(const std::string &b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t U32(const std::string &b, size_t at) { return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16); }

HCURSOR Refuse() {
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

// Reading and decoding come before the lock, so a slow disk does not hold up other threads.
HCURSOR FromFile(const std::string &hostPath) {
  std::string bytes;
  if (!ReadWholeFile(hostPath, bytes)) return nullptr;
  std::shared_ptr<CursorObject> object = DecodeCursorFile(bytes);
  if (!object) return nullptr;
  Cursors &c = TheCursors();
  std::lock_guard lock(c.mutex);
  return AddLocked(c, std::move(object));
}

std::string Lower(std::string key) {
  for (char &ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return key;
}

}  // namespace

HCURSOR RegisterProgramCursor(const char *name, std::shared_ptr<CursorObject> picture) {
  if (!name || !*name || !picture || picture->width <= 0 || picture->height <= 0 ||
      picture->argb.size() != static_cast<size_t>(picture->width) * picture->height)
    return nullptr;
  Cursors &c = TheCursors();
  std::lock_guard lock(c.mutex);
  // The name is filed in lower case, as LoadCursorA looks it up, and is found there before a file
  // is tried. A numbered resource must be filed under a name such as "#101".
  const std::string key = Lower(name);
  auto it = c.named.find(key);
  if (it != c.named.end()) return it->second;
  return c.named[key] = AddLocked(c, std::move(picture));
}

std::shared_ptr<CursorObject> DecodeCursorFile(const std::string &b) {
  if (b.size() < 6 || U16(b, 0) != 0 || (U16(b, 2) != 2 && U16(b, 2) != 1) || U16(b, 4) == 0) return nullptr;
  const size_t count = U16(b, 4);
  if (b.size() < 6 + count * 16) return nullptr;
  const bool cursor = U16(b, 2) == 2;
  size_t best = count;
  int bestScore = 1 << 30;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = 6 + i * 16;
    // A width byte of 0 stands for 256. Height is not looked at, and on a tie the earlier entry
    // stays: widths 16, 48 and 64 score 16, 16 and 32, so 16 wins.
    const int w = static_cast<uint8_t>(b[e]) ? static_cast<uint8_t>(b[e]) : 256;
    const int score = std::abs(w - 32);
    if (score < bestScore) bestScore = score, best = i;
  }
  const size_t e = 6 + best * 16;
  const uint32_t length = U32(b, e + 8), offset = U32(b, e + 12);
  // Comparing length with the rest of the file avoids a 32-bit sum that could wrap, and 40 bytes
  // cover the header fields read below.
  if (offset > b.size() || length > b.size() - offset || length < 40) return nullptr;
  const size_t h0 = offset;
  if (U32(b, h0) < 40) return nullptr;  // a PNG picture or no bitmap header
  const int32_t width = static_cast<int32_t>(U32(b, h0 + 4));
  // The stored height counts colour rows and mask rows together: 64 for a 32-pixel cursor.
  const int32_t doubled = static_cast<int32_t>(U32(b, h0 + 8));
  const int bits = U16(b, h0 + 14);
  const uint32_t compression = U32(b, h0 + 16);
  uint32_t colours = U32(b, h0 + 32);
  if (width <= 0 || width > 256 || doubled <= 0 || doubled > 512 || doubled % 2 || compression != 0) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  const int height = doubled / 2;
  // A count of zero means a full palette, which is 16 entries at 4 bits.
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  if (bits > 8) colours = 0;
  const size_t palette = h0 + U32(b, h0);
  const size_t xorRows = palette + colours * 4;
  // Rows are padded to whole 4-byte units: 33 pixels at 1 bit take up 64 bits, so 8 bytes.
  const size_t xorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t andRows = xorRows + xorStride * height;
  // The mask rows come last, so this one check also puts the colour rows inside the entry, and the
  // loops below read rows without further checks.
  if (andRows + andStride * height > offset + length) return nullptr;

  auto object = std::make_shared<CursorObject>();
  object->width = width;
  object->height = height;
  // An icon entry has no hot spot, so the centre is taken; a cursor's is pulled inside the
  // picture.
  object->hotspot = cursor ? POINT{std::min<int>(U16(b, e + 4), width - 1), std::min<int>(U16(b, e + 6), height - 1)}
                           : POINT{width / 2, height / 2};
  object->argb.assign(static_cast<size_t>(width) * height, 0);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const size_t row = xorRows + xorStride * (height - 1 - y);  // rows bottom-up
    const size_t mask = andRows + andStride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t rgb;
      uint32_t alpha = 0xFF;
      if (bits == 32) {
        const size_t p = row + x * 4;
        rgb = static_cast<uint8_t>(b[p]) | (static_cast<uint8_t>(b[p + 1]) << 8) | (static_cast<uint8_t>(b[p + 2]) << 16);
        alpha = static_cast<uint8_t>(b[p + 3]);
        anyAlpha = anyAlpha || alpha;
      } else if (bits == 24) {
        const size_t p = row + x * 3;
        rgb = static_cast<uint8_t>(b[p]) | (static_cast<uint8_t>(b[p + 1]) << 8) | (static_cast<uint8_t>(b[p + 2]) << 16);
      } else {
        const size_t bit = static_cast<size_t>(x) * bits;
        const uint8_t byte = static_cast<uint8_t>(b[row + bit / 8]);
        // The leftmost pixel sits in the high bits: at 4 bits, x = 3 starts at bit 12, so byte 1
        // is shifted by 8 - 4 - 4 = 0 and its low half is the index.
        const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        const size_t p = palette + index * 4;
        rgb = static_cast<uint8_t>(b[p]) | (static_cast<uint8_t>(b[p + 1]) << 8) | (static_cast<uint8_t>(b[p + 2]) << 16);
      }
      const bool masked = (static_cast<uint8_t>(b[mask + x / 8]) >> (7 - x % 8)) & 1;
      if (bits != 32 && masked) alpha = 0;
      if (bits == 32 && masked && !alpha) alpha = 0;
      object->argb[static_cast<size_t>(y) * width + x] = (alpha << 24) | rgb;
    }
  }
  if (bits == 32 && !anyAlpha) {
    // Old 32-bit cursors leave alpha at zero and mask with the AND bits.
    for (int y = 0; y < height; ++y) {
      const size_t mask = andRows + andStride * (height - 1 - y);
      for (int x = 0; x < width; ++x) {
        const bool masked = (static_cast<uint8_t>(b[mask + x / 8]) >> (7 - x % 8)) & 1;
        uint32_t &p = object->argb[static_cast<size_t>(y) * width + x];
        p = (masked ? 0u : 0xFF000000u) | (p & 0xFFFFFF);
      }
    }
  }
  return object;
}

// The shared pointer keeps the picture alive for the caller even if DestroyCursor drops the handle
// meanwhile.
std::shared_ptr<const CursorObject> LookupCursor(HCURSOR cursor) {
  Cursors &c = TheCursors();
  std::lock_guard lock(c.mutex);
  auto it = c.byHandle.find(cursor);
  return it == c.byHandle.end() ? nullptr : it->second;
}

}  // namespace platform

using namespace platform;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (!name) return Refuse();
  if (IS_INTRESOURCE(name) && !instance) {
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (std::find(std::begin(kSystemIds), std::end(kSystemIds), id) == std::end(kSystemIds)) return Refuse();
    Cursors &c = TheCursors();
    std::lock_guard lock(c.mutex);
    auto it = c.system.find(id);
    if (it != c.system.end()) return it->second;
    // A system cursor gets no pixels here, only its id; later loads of that id return the same
    // handle.
    auto object = std::make_shared<CursorObject>();
    object->systemId = id;
    return c.system[id] = AddLocked(c, std::move(object));
  }
  if (!instance) return Refuse();
  // The program's own cursor: a file of the program's "res" folder.
  std::string key;
  if (IS_INTRESOURCE(name)) {
    key = "#";
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
  } else {
    key = name;
  }
  const std::string lower = Lower(key);
  {
    // This lock must end before FromFile is called, which takes the same mutex and would deadlock.
    Cursors &c = TheCursors();
    std::lock_guard lock(c.mutex);
    auto it = c.named.find(lower);
    if (it != c.named.end()) return it->second;
  }
  HCURSOR h = FromFile(HostPath(".\\res\\" + key + ".cur"));
  if (!h) return Refuse();
  Cursors &c = TheCursors();
  std::lock_guard lock(c.mutex);
  // If another thread filed the name in the meantime, emplace keeps that entry and this call
  // returns its handle.
  return c.named.emplace(lower, h).first->second;
}

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
  HCURSOR h = fileName ? FromFile(HostPath(fileName)) : nullptr;
  return h ? h : Refuse();
}

HCURSOR SetCursor(HCURSOR cursor) {
  if (cursor && !LookupCursor(cursor)) cursor = nullptr;
  HCURSOR previous = g_current.exchange(cursor);
  // While ShowCursor's count is negative the display gets null, but g_current still remembers the
  // cursor for when it is shown again.
  if (previous != cursor) platform::display::CursorChanged(g_showCount.load() >= 0 ? cursor : nullptr);
  return previous;
}

HCURSOR GetCursor() { return g_current.load(); }

BOOL DestroyCursor(HCURSOR cursor) {
  Cursors &c = TheCursors();
  std::lock_guard lock(c.mutex);
  auto it = c.byHandle.find(cursor);
  if (it == c.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second->systemId) return TRUE;  // shared: stays
  // LoadCursorA gives the same handle to each caller that asks for the name, so one that destroys
  // it must not take it from the others.
  for (const auto &[name, h] : c.named)
    if (h == cursor) return TRUE;
  c.byHandle.erase(it);
  return TRUE;
}

int ShowCursor(BOOL show) {
  // The count starts at 0 and the cursor shows from 0 up, so two hides (-2) need two shows.
  const int count = show ? ++g_showCount : --g_showCount;
  platform::display::CursorChanged(count >= 0 ? g_current.load() : nullptr);
  return count;
}
