/*
 * Keeps GDI objects in one locked table from handle to shared pointer, and makes the stock pens,
 * brushes, fonts and bitmap on first request. RegisterObject picks a free number as the handle,
 * LookupObject hands out a shared reference and UnregisterObject drops the table's own, so an
 * object lives on while someone still holds it. Map entries move between the table and a small
 * spare list to save allocations. Stock objects enter the same table, marked before they do.
 */
#include "platform/gdi/GdiObjects.h"

#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/DeviceContext.h"

namespace platform::gdi {

namespace {

using ObjectMap = std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>>;

// Device contexts come and go for every repaint: the table's entries of
// the last ones removed are kept for the next ones entered.
constexpr size_t kSpareEntries = 16;

struct ObjectTable {
  ObjectTable() { spare.reserve(kSpareEntries); }
  std::mutex lock;
  ObjectMap objects;
  std::vector<ObjectMap::node_type> spare;
  // Apart from the kernel handles and from the small values that stand for
  // system colour brushes ((HBRUSH)(COLOR_x + 1)).
  uintptr_t next = 0x01000000;
};

ObjectTable &Table() {
  static ObjectTable *table = new ObjectTable;  // lives until exit, with the stock objects
  return *table;
}

int PenWidth(const LOGPEN &pen) { return pen.lopnWidth.x <= 1 ? 1 : pen.lopnWidth.x; }

// A style number above PS_INSIDEFRAME becomes solid, as does a dashed pen of width 3, while a null
// pen stays null at any width.
int PenStyle(const LOGPEN &pen) {
  int style = static_cast<int>(pen.lopnStyle & PS_STYLE_MASK);
  if (style > PS_INSIDEFRAME) style = PS_SOLID;
  // Windows draws dashed and dotted styles only with the thinnest pens.
  if (PenWidth(pen) > 1 && style != PS_NULL) style = PS_SOLID;
  return style;
}

}  // namespace

PenObject::PenObject(const LOGPEN &pen)
    : GdiObject(OBJ_PEN), log(pen), style(PenStyle(pen)), width(PenWidth(pen)),
      pixel(ColorToPixel(pen.lopnColor & 0xFFFFFF)) {}

BrushObject::BrushObject(const LOGBRUSH &brush)
    : GdiObject(OBJ_BRUSH), log(brush), pixel(ColorToPixel(brush.lbColor & 0xFFFFFF)) {
  if (log.lbStyle != BS_NULL) log.lbStyle = BS_SOLID;
}

// Handles go up in steps of 4 and start again at 0x01000000 near the top of the 31-bit range.
// Long-lived objects may then still hold numbers, so the loop steps over those in use. A null
// object gets a null handle.
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
  if (!object) return nullptr;
  ObjectTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  t.next += 4;
  if (t.next >= 0x7FFFFFF0) t.next = 0x01000000;
  while (t.objects.count(value)) value += 4;
  if (t.spare.empty()) {
    t.objects.emplace(value, std::move(object));
  } else {
    ObjectMap::node_type entry = std::move(t.spare.back());
    t.spare.pop_back();
    entry.key() = value;
    entry.mapped() = std::move(object);
    t.objects.insert(std::move(entry));
  }
  return reinterpret_cast<HGDIOBJ>(value);
}

// The reference is copied under the lock, so the object survives a removal by another thread while
// the caller uses it.
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  ObjectTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// The local dropped is declared before guard and so destroyed after the lock is released; an
// object's destructor may then use the table itself without a deadlock.
bool UnregisterObject(HGDIOBJ handle) {
  std::shared_ptr<GdiObject> dropped;  // destroyed outside the lock
  ObjectTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  // Emptied first, so that a spare entry does not keep the object alive.
  dropped = std::move(it->second);
  if (t.spare.size() < kSpareEntries)
    t.spare.push_back(t.objects.extract(it));
  else
    t.objects.erase(it);
  return true;
}

// Unlike LookupObject this returns a bare pointer that keeps nothing alive. A handle of another
// kind gives null through the cast.
DeviceContext *LookupDC(HDC dc) {
  if (!dc) return nullptr;
  ObjectTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(dc));
  if (it == t.objects.end()) return nullptr;
  return dynamic_cast<DeviceContext *>(it->second.get());
}

namespace {

HGDIOBJ MakeStockPen(int style, COLORREF color) {
  auto pen = std::make_shared<PenObject>(LOGPEN{static_cast<UINT>(style), POINT{0, 0}, color});
  pen->MarkStock();
  return RegisterObject(pen);
}

HGDIOBJ MakeStockBrush(UINT style, COLORREF color) {
  auto brush = std::make_shared<BrushObject>(LOGBRUSH{style, color, 0});
  brush->MarkStock();
  return RegisterObject(brush);
}

// Heights follow RealizeFont's rule: 16 asks for a cell of 16 pixels, -12 for an em of 12. A face
// name too long for the field is cut and still ends in a zero.
HGDIOBJ MakeStockFont(int height, int weight, BYTE pitch, const char *face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = GB2312_CHARSET;
  lf.lfPitchAndFamily = pitch;
  std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", face);
  auto font = std::make_shared<FontObject>(lf);
  font->MarkStock();
  return RegisterObject(font);
}

struct StockObjects {
  HGDIOBJ objects[DEFAULT_GUI_FONT + 1] = {};
  HBITMAP bitmap = nullptr;

  StockObjects() {
    objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    // The fonts of a Chinese Windows: the system font is 16 pixels high, the
    // GUI font is SimSun of 12 pixels.
    objects[OEM_FIXED_FONT] = MakeStockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    objects[ANSI_FIXED_FONT] = MakeStockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    objects[ANSI_VAR_FONT] = MakeStockFont(-12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    objects[SYSTEM_FONT] = MakeStockFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "System");
    objects[DEVICE_DEFAULT_FONT] = MakeStockFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "System");
    objects[SYSTEM_FIXED_FONT] = MakeStockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    objects[DEFAULT_GUI_FONT] = MakeStockFont(-12, FW_NORMAL, DEFAULT_PITCH, "宋体");
    auto bitmap1 = std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1, 32, true), false);
    bitmap1->MarkStock();
    bitmap = AsHandle<HBITMAP>(RegisterObject(bitmap1));
  }
};

// Built once, by the first caller. The constructor registers objects and so takes the table's
// lock, which the caller must not hold.
StockObjects &Stock() {
  static StockObjects *stock = new StockObjects;
  return *stock;
}

}  // namespace

// An index in range that the constructor did not fill gives null, like one out of range.
HGDIOBJ StockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return Stock().objects[index];
}

HBITMAP StockBitmap() { return Stock().bitmap; }

}  // namespace platform::gdi
