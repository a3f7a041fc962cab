/*
 * Runs drag and drop within the program and supplies the global memory and text object it carries.
 * DoDragDrop reads the thread's messages, a Drag keeps track of the target under the pointer, and
 * after each handled message the source decides whether to go on, drop or cancel. Text travels in
 * a global block that TextDataObject fills and DataObjectText copies out and releases. The table
 * of blocks is shared by all threads under a mutex, but the targets are kept per thread, so a
 * window must be registered on the thread that will run the drag.
 */
#include "platform/vcl/DragDrop.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/win/WinCtlStd.h"  // CF_TEXT
#include "platform/win/WinInput.h"

// --- global memory ---------------------------------------------------------

namespace {

// Kept apart from the memory it describes, so a handle can be checked without reading through it.
// `size` is the size asked for, which may be 0 although one byte was allocated.
struct GlobalBlock {
  SIZE_T size;
  int locks;
};

std::mutex g_globalMutex;
// Callers must hold g_globalMutex. The table is never destroyed, so blocks can still be freed
// during program exit.
std::unordered_map<void *, GlobalBlock> &GlobalBlocks() {
  static auto *blocks = new std::unordered_map<void *, GlobalBlock>;
  return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // One byte at least, so that every block has an address of its own.
  void *p = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_globalMutex);
  GlobalBlocks()[p] = GlobalBlock{bytes, 0};
  return p;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = GlobalBlocks().find(memory);
  if (it == GlobalBlocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++it->second.locks;
  return memory;
}

// FALSE on a live block means that its last lock is gone, not that the call failed: after two
// locks the first unlock gives TRUE and the second FALSE. Further unlocks leave the count at 0.
BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = GlobalBlocks().find(memory);
  if (it == GlobalBlocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks > 0) --it->second.locks;
  return it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  auto it = GlobalBlocks().find(memory);
  if (it == GlobalBlocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // An empty block also gives 0; only an unknown handle sets the last error.
  return it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    // The entry goes before the memory does. Freed first, the address could be handed to another
    // thread's GlobalAlloc, and this erase would then remove the new block's entry. The lock count
    // is not consulted.
    if (!GlobalBlocks().erase(memory)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return memory;
    }
  }
  std::free(memory);
  return nullptr;
}

void ReleaseStgMedium(STGMEDIUM *medium) {
  if (!medium) return;
  // With a release object, that object is responsible for the memory, so freeing it here as well
  // would free it twice.
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  }
  // Once cleared, the medium can be released again with no effect.
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}

// --- registration ----------------------------------------------------------

namespace {

thread_local int t_oleStarts = 0;
// Messages dispatched by the drag loop, and the targets it calls, can run code that starts another
// drag on this thread; this flag makes DoDragDrop refuse it.
thread_local bool t_dragging = false;

// Each entry owns one reference on its target, given back when the entry is revoked or pruned.
std::map<HWND, IDropTarget *> &Targets() {
  static thread_local std::map<HWND, IDropTarget *> targets;
  return targets;
}

// The target of the window, or of the nearest parent that has one.
HWND TargetWindowAt(POINT screen, IDropTarget **target) {
  *target = nullptr;
  for (HWND w = WindowFromPoint(screen); w; w = GetParent(w)) {
    auto it = Targets().find(w);
    if (it != Targets().end()) {
      *target = it->second;
      return w;
    }
  }
  return nullptr;
}

}  // namespace

// Calls that return S_FALSE are counted too, so each needs its own OleUninitialize.
HRESULT OleInitialize(LPVOID) { return t_oleStarts++ == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
  if (t_oleStarts > 0) --t_oleStarts;
}

HRESULT RegisterDragDrop(HWND window, IDropTarget *target) {
  if (!target) return E_INVALIDARG;
  if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
  auto &targets = Targets();
  // A destroyed window's handle is never reused while its entry stands, but
  // drop entries of windows that are gone so they do not pile up.
  for (auto it = targets.begin(); it != targets.end();) {
    if (!IsWindow(it->first)) {
      it->second->Release();
      it = targets.erase(it);
    } else {
      ++it;
    }
  }
  if (targets.count(window)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  targets[window] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  auto it = Targets().find(window);
  if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget *target = it->second;
  // Erased before the release, which may destroy the target, so the table never holds a pointer to
  // a dead object.
  Targets().erase(it);
  target->Release();
  return S_OK;
}

// --- the drag loop ---------------------------------------------------------

namespace {

constexpr DWORD kKeyBits = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | 0x0010 /*MK_MBUTTON*/;

// While the drag runs, `target` is set only after a successful DragEnter and then holds a
// reference. A window whose target refused stays in `window` with `target` null, so it is not
// asked again until the pointer has gone to another window.
struct Drag {
  IDataObject *data;
  DWORD okEffects;
  HWND window = nullptr;         // the registered window under the pointer
  IDropTarget *target = nullptr;  // its target, while it accepts the drag
  DWORD effect = DROPEFFECT_NONE;

  // Tells the targets that the pointer moved to `screen`.
  void MoveTo(POINT screen, DWORD keys) {
    IDropTarget *now = nullptr;
    HWND w = TargetWindowAt(screen, &now);
    const POINTL pt{screen.x, screen.y};
    if (w != window) {
      Leave();
      window = w;
      if (now) {
        // The target receives the allowed effects and replaces them with its choice. The mask
        // below limits that: with only copy (1) allowed, an answer of 3 becomes 1 and an answer of
        // move (2) becomes none.
        DWORD e = okEffects;
        if (SUCCEEDED(now->DragEnter(data, keys, pt, &e))) {
          target = now;
          // The drag's own reference keeps the target alive if its window is revoked before the
          // drag ends.
          target->AddRef();
          effect = e & okEffects;
        }
      }
      return;
    }
    if (!target) return;
    DWORD e = okEffects;
    // A failed DragOver only takes the effect away; the target stays entered and may accept at the
    // next move.
    effect = SUCCEEDED(target->DragOver(keys, pt, &e)) ? (e & okEffects) : DROPEFFECT_NONE;
  }

  // Also resets `window`, so a later MoveTo enters afresh even over the same window. With no
  // target it just clears the fields.
  void Leave() {
    if (target) {
      target->DragLeave();
      target->Release();
    }
    target = nullptr;
    window = nullptr;
    effect = DROPEFFECT_NONE;
  }
};

bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= 0x00AD);
}

}  // namespace

HRESULT DoDragDrop(IDataObject *data, IDropSource *source, DWORD okEffects, DWORD *effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  if (t_dragging) return E_UNEXPECTED;
  t_dragging = true;
  data->AddRef();
  source->AddRef();
  Drag drag{data, okEffects};
  // The drag is taken to start with the left button held, until a mouse message brings the real
  // key state.
  DWORD keys = MK_LBUTTON;
  POINT pos{};
  GetCursorPos(&pos);
  // Enters the target already under the pointer, so a release without any movement can still drop.
  drag.MoveTo(pos, keys);
  // Stands for each ending that sets nothing else: a quit, or a release where no drop is accepted.
  HRESULT result = DRAGDROP_S_CANCEL;
  MSG msg;
  for (;;) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // GetMessageA has consumed the quit message, so it is posted again for the program's outer
      // loop to end on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      drag.Leave();
      break;
    }
    BOOL escape = FALSE;
    const UINT m = msg.message;
    if (IsMouseMessage(m)) {
      // The casts keep the sign, as points left of or above the origin are negative: 0xFFF6 is
      // -10, not 65526.
      POINT p{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
      // Client messages carry client points; the frame's and the wheel's
      // carry screen points.
      const bool screenPoint = m < WM_MOUSEFIRST || m == WM_MOUSEWHEEL || m == 0x020E;
      if (!screenPoint) ClientToScreen(msg.hwnd, &p);
      // Frame messages carry a hit code in wParam instead of key bits, so the earlier state is
      // kept and only a left button release is taken from them. Without that, letting go over a
      // title bar would go unnoticed.
      if (m >= WM_MOUSEFIRST) keys = static_cast<DWORD>(LOWORD(msg.wParam)) & kKeyBits;
      else if (m == WM_NCLBUTTONUP) keys &= ~static_cast<DWORD>(MK_LBUTTON);
      pos = p;
      drag.MoveTo(pos, keys);
    } else if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) {
      const bool down = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
      if (down && msg.wParam == VK_ESCAPE) escape = TRUE;
      const DWORD bit = msg.wParam == VK_SHIFT ? MK_SHIFT : msg.wParam == VK_CONTROL ? MK_CONTROL : 0;
      if (bit) keys = down ? (keys | bit) : (keys & ~bit);
      // A changed Shift or Ctrl is reported at the last position, so the target can switch its
      // effect without the mouse moving.
      if (bit && drag.target) drag.MoveTo(pos, keys);
    } else if (m == WM_CHAR || m == WM_SYSCHAR) {
      // Keys belong to the drag while it lasts.
    } else {
      // Other messages, such as painting and timers, go on to their windows; mouse and key
      // messages are used up by the drag.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const HRESULT hr = source->QueryContinueDrag(escape, keys);
    if (hr == DRAGDROP_S_DROP) {
      if (drag.target && drag.effect != DROPEFFECT_NONE) {
        DWORD e = drag.effect;
        IDropTarget *target = drag.target;
        // The reference passes to the local pointer and is released once, after Drop. Drop ends
        // the target's part of the drag, so no DragLeave follows it.
        drag.target = nullptr;
        const HRESULT dropped = target->Drop(data, keys, POINTL{pos.x, pos.y}, &e);
        target->Release();
        *effect = SUCCEEDED(dropped) ? (e & okEffects) : DROPEFFECT_NONE;
        // Reported even when Drop fails; the caller then sees an effect of none.
        result = DRAGDROP_S_DROP;
      } else {
        drag.Leave();
      }
      break;
    }
    if (hr != S_OK) {
      drag.Leave();
      // An error from the source is returned as it is; success codes other than S_OK count as a
      // cancel.
      result = FAILED(hr) ? hr : DRAGDROP_S_CANCEL;
      break;
    }
    if (source->GiveFeedback(drag.effect) == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursorA(nullptr, drag.effect != DROPEFFECT_NONE ? IDC_ARROW : IDC_NO));
  }
  // Each way out of the loop arrives here, so the references and the flag taken at the start are
  // always given back.
  source->Release();
  data->Release();
  t_dragging = false;
  return result;
}

// --- the text data object --------------------------------------------------

namespace platform {

namespace {

bool IsTextFormat(const FORMATETC *f) {
  // `tymed` is a set of bits, so a request that also allows other media is accepted as long as
  // global memory is among them.
  return f->cfFormat == CF_TEXT && f->dwAspect == DVASPECT_CONTENT && (f->tymed & TYMED_HGLOBAL);
}

}  // namespace

HRESULT TextDataObject::QueryInterface(REFIID riid, void **object) {
  if (!object) return E_POINTER;
  if (riid == IID_IDataObject || riid == IID_IUnknown) {
    AddRef();
    *object = static_cast<IDataObject *>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TextDataObject::Release() {
  // The count is copied first because the object no longer exists after the delete. The object
  // must therefore have been made with new.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT TextDataObject::GetData(FORMATETC *format, STGMEDIUM *medium) {
  if (!format || !medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (!IsTextFormat(format)) return DV_E_FORMATETC;
  // Each call makes a new block that belongs to the caller: "abc" takes 4 bytes with its zero. No
  // release object is set, so ReleaseStgMedium frees the block itself.
  HGLOBAL memory = GlobalAlloc(GPTR, text_.size() + 1);
  if (!memory) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(memory), text_.c_str(), text_.size() + 1);
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  return S_OK;
}

HRESULT TextDataObject::QueryGetData(FORMATETC *format) {
  if (!format) return E_INVALIDARG;
  return IsTextFormat(format) ? S_OK : DV_E_FORMATETC;
}

HRESULT TextDataObject::GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  // The text does not depend on a device, so the device is dropped and the format is reported as
  // otherwise the same.
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

std::string DataObjectText(IDataObject *data) {
  if (!data) return {};
  FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&format, &medium) != S_OK) return {};
  std::string text;
  if (medium.tymed == TYMED_HGLOBAL) {
    if (const char *p = static_cast<const char *>(GlobalLock(medium.hGlobal))) {
      // The text ends at its zero or at the end of the block.
      text.assign(p, strnlen(p, GlobalSize(medium.hGlobal)));
      GlobalUnlock(medium.hGlobal);
    }
  }
  // Comes after the text has been copied out, and runs for any kind of medium received, even one
  // that could not be read as text.
  ReleaseStgMedium(&medium);
  return text;
}

}  // namespace platform
