// What the window functions share between their source files. Not for use
// outside the window system.
#pragma once

#include <string_view>

#include "platform/win/MessageQueue.h"
#include "platform/win/WindowObject.h"

namespace platform::windowing {

// Sending (MessageSend.cpp): calls the window procedure through the
// call-window hooks. `sameThread` says whether the sender is the window's thread.
LRESULT Deliver(WindowObject &window, UINT message, WPARAM wParam, LPARAM lParam, bool sameThread);
// Calls the window procedure for a dispatched (not sent) message.
LRESULT CallProc(WindowObject &window, UINT message, WPARAM wParam, LPARAM lParam);
// Handles every message that other threads sent to the calling thread.
void HandleIncomingSends(MessageQueue &queue);

// Creation and destruction (WindowCreate.cpp, WindowDestroy.cpp).
// Sends WM_PARENTNOTIFY for `event` (WM_CREATE, WM_DESTROY) up the parents.
void NotifyParents(WindowObject &child, UINT event);
// Forgets a window without messages.
void ReleaseWindow(WindowObject &window);

// Hooks (Hook.cpp).
bool HooksInstalled(int type);
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam);
void RemoveThreadHooks(DWORD threadId);

// Timers (Timer.cpp).
bool TakeTimer(MessageQueue &queue, const MessageFilter &filter, bool remove, MSG *out);
// The earliest due time of the timers the filter takes, or UINT64_MAX.
uint64_t NextTimerDue(MessageQueue &queue, const MessageFilter &filter);
void KillWindowTimers(MessageQueue &queue, HWND hwnd);
bool IsTimerProc(MessageQueue &queue, HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Paint bookkeeping (WindowPaint.cpp).
void NotePaintState(WindowObject &window);
bool TakePaint(MessageQueue &queue, const MessageFilter &filter, MSG *out);
// RedrawWindow's invalidation and validation for a client rectangle (null:
// all) or a region in client coordinates.
void InvalidateArea(WindowObject &window, const RECT *rect, UINT flags);
void InvalidateRegion(WindowObject &window, const gdi::Region &area, UINT flags);
void ClipUpdateToClient(WindowObject &window);
// Takes and validates what waits to be painted (BeginPaint).
void TakeUpdate(WindowObject &window, gdi::Region *update, bool *erase, bool *frame);

// Device contexts (WindowDC.cpp): what of a window (client area or whole)
// its parents and the siblings above leave visible, in the coordinates of
// its top-level window; the caller holds the tree mutex.
gdi::Region VisibleRegionLocked(const WindowObject &window, bool whole, bool clipChildren);

// Geometry (WindowPos.cpp).
POINT ClientOriginOnScreen(const WindowObject &window);
POINT WindowOriginOnScreen(const WindowObject &window);
bool VisibleLocked(const WindowObject &window);
// The client rectangle DefWindowProcA gives a window rectangle of these styles.
RECT DefaultClientRect(const RECT &windowRect, DWORD style, DWORD exStyle);
MINMAXINFO DefaultMinMaxInfo(DWORD style, DWORD exStyle);
bool WantsMinMaxInfo(DWORD style);
WPARAM SizeKind(const WindowObject &window);
void ClampToTrackSize(HWND hwnd, DWORD style, int &cx, int &cy);

// Focus and activation (WindowFocus.cpp).
// Moves focus, capture and activation away from a window about to go.
void LeaveWindow(WindowObject &window);
void ActivateOther(WindowObject &leaving);

// Descriptors (DescriptorWatch.cpp): waits up to `timeoutMs` (-1 for ever)
// for the wake-up descriptor or a watched descriptor, runs the callbacks of
// those that are ready, and says whether anything was.
bool PollDescriptors(MessageQueue &queue, int timeoutMs);
bool HasWatches(MessageQueue &queue);
void RemoveQueueWatches(MessageQueue &queue);

// Input (MessageInput.cpp): keeps the key state of a taken input message and
// runs the keyboard and mouse hooks; false when a hook discards the message.
bool AcceptInput(MessageQueue &queue, MSG &msg, bool remove);
// Where the mouse is, in screen coordinates.
POINT LastCursorPos();
void NoteCursorPos(POINT screen);

// Mouse (MouseInput.cpp): the whole path of one mouse event at a screen
// point arriving at top-level `start` (null: the window under the point).
bool MouseAt(HWND start, UINT message, WPARAM keys, POINT screen);
// Moving (edge 0) or sizing (WMSZ_*) a window with the mouse until the
// button goes up.
void StartMoveSize(HWND hwnd, WPARAM edge);

// The classic frame DefWindowProcA draws for WM_NCPAINT (NonClient.cpp).
void DrawDefaultFrame(HWND hwnd);

// Real user input (the display back end's, or a test's through
// DisplayInput.h) moves the time GetLastInputInfo reports; input the
// program synthesises itself (mouse_event, keybd_event, SendInput) and
// messages it posts or sends do not (LastInput.cpp).
void NoteUserInput();
// The keystroke and text paths without that note (KeyInput.cpp,
// MessageInput.cpp).
bool KeyEvent(int virtualKey, bool down, bool extended);
bool TextInput(std::string_view gbk);

// The key state as it is now (KeyInput.cpp).
void NoteAsyncKey(int virtualKey, bool down);
void NoteButtonsNow(WPARAM keys);
WPARAM CurrentMouseKeys();

// GBK: the length of the longest prefix of `text` of at most `limit` bytes
// that does not split a double-byte character.
size_t GbkPrefix(const char *text, size_t length, size_t limit);

}  // namespace platform::windowing
