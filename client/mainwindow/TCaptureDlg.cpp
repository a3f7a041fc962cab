/*
 * Lets the user mark a rectangle on a frozen copy of the screen and save what is inside it.
 * FormCreate takes the copy and FormPaint shows it; the mouse handlers first drag a band from
 * anchor_ to current_, then resize the finished frame in frame_. The outline is drawn by
 * inversion, so the old one has to be erased before its coordinates change. A double click runs
 * SavePicture, which reads the window's pixels and writes a BMP, or converts one through a
 * temporary file. Escape or the right button cancels.
 */
#include "mainwindow/TCaptureDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/AntialiasedText.h"
#include "foundation/FencedHeap.h"
#include "netclient/login/PlaceControl.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Path.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinPaint.h"

namespace {

struct PictureFilter {
  const char *name, *pattern, *extension;
};
// SavePicture turns the file dialog's filter number into an index here and has the count of 4
// written out, so the two must change together. The first entry is the one preselected.
const PictureFilter kAllFilters[] = {
    {"PNG(*.PNG) 推荐选用的格式", "*.png", ".png"},
    {"JPG(*.JPG)", "*.jpg", ".jpg"},
    {"位图(*.BMP)", "*.bmp", ".bmp"},
    {"GIF(*.GIF)", "*.gif", ".gif"},
};
// Offered alone when the helper is not loaded, since BMP needs no conversion.
const PictureFilter kBmpOnly[] = {{"位图(*.BMP)", "*.bmp", ".bmp"}};

// The result of fclose counts too, because buffered bytes may fail to reach the disk only then.
bool WriteWhole(const char *path, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(platform::HostPath(path).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

void ErrorBox(HWND owner, const char *text, const char *caption) {
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

}  // namespace

TCaptureDlg::TCaptureDlg(TComponent *AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  StatusPanel = Put(new TPanel(this), this, 0, 0, 330, 76);
  StatusPanel->SetColor(clHighlight);
  Label1 = Put(new TLabel(this), StatusPanel, 6, 6, 318, 14, "按下鼠标左键并移动，可选择截图范围。");
  Label2 = Put(new TLabel(this), StatusPanel, 6, 22, 318, 28,
               "截图框出现后，拖动边框可调整其大小。双击鼠标左键保存图片，按下 “ESC”键或鼠标右键放弃。");
  LabelX = Put(new TLabel(this), StatusPanel, 6, 54, 150, 14, "当前鼠标位置：X=");
  LabelY = Put(new TLabel(this), StatusPanel, 160, 54, 150, 14, "Y=");
  for (TLabel *label : {Label1, Label2, LabelX, LabelY}) label->Font()->SetColor(clWhite);
  btnOK = Put(new TButton(this), this, -100, -100, 10, 10, "OK");
  btnOK->SetVisible(false);
  btnOK->OnClick = [this](TObject *sender) { btnOKClick(sender); };
  btnCancel = Put(new TButton(this), this, -100, -100, 10, 10, "Cancel");
  btnCancel->SetVisible(false);
  btnCancel->OnClick = [this](TObject *sender) { btnCancelClick(sender); };
  // The form sees keys before the focused control, so Escape reaches FormKeyDown.
  KeyPreview = true;
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnKeyDown = [this](TObject *sender, WORD &key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseUp(s, b, sh, x, y); };
  OnDblClick = [this](TObject *sender) { FormDblClick(sender); };
  // Comes last because FormCreate runs from here and needs its handler assigned and StatusPanel in
  // place.
  DoCreate();
}

TCaptureDlg::~TCaptureDlg() {
  if (snapshot_) DeleteObject(snapshot_);
}

void TCaptureDlg::WndProc(TMessage &message) {
  if (message.Msg == WM_ERASEBKGND) {  // the snapshot covers everything
    // A result of 1 tells Windows the background is done, which avoids a flash before FormPaint.
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

// Copies the primary screen while the form is being created, before it can appear in the picture,
// then stretches the form over that same area.
void TCaptureDlg::FormCreate(TObject *) {
  screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
  screenHeight_ = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  snapshot_ = CreateCompatibleBitmap(screen, screenWidth_, screenHeight_);
  HGDIOBJ old = SelectObject(memory, snapshot_);
  BitBlt(memory, 0, 0, screenWidth_, screenHeight_, screen, 0, 0, SRCCOPY);
  // The snapshot must leave this context so that FormPaint can select it into another.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  SetBounds(0, 0, screenWidth_, screenHeight_);
  Cursor = crCross;
  panelTopLeft_ = true;
  PlacePanel();
}

void TCaptureDlg::PlacePanel() {
  if (panelTopLeft_)
    StatusPanel->SetBounds(0, 0, StatusPanel->Width(), StatusPanel->Height());
  else
    StatusPanel->SetBounds(screenWidth_ - StatusPanel->Width(), screenHeight_ - StatusPanel->Height(),
                           StatusPanel->Width(), StatusPanel->Height());
}

// R2_NOT flips the pixels already there whatever the pen's colour, so a second call with the same
// corners takes the outline away.
void TCaptureDlg::InvertRect(HDC dc, int left, int top, int right, int bottom) {
  // Each pixel of the outline once, so that drawing it again restores it.
  const int mode = SetROP2(dc, R2_NOT);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  if (left == right && top == bottom) {
    // nothing between the corners yet
  } else if (top == bottom) {
    // A flat rectangle is drawn as a single line, since Polyline would go over it twice and cancel
    // it. LineTo omits its end, hence the 1: corners at 10 and 20 flip 10 to 20.
    MoveToEx(dc, std::min(left, right), top, nullptr);
    LineTo(dc, std::max(left, right) + 1, top);
  } else if (left == right) {
    MoveToEx(dc, left, std::min(top, bottom), nullptr);
    LineTo(dc, left, std::max(top, bottom) + 1);
  } else {
    // Polyline also omits its last point, which is the starting corner, so that corner is flipped
    // once.
    Polyline(dc, points, 5);
  }
  SelectObject(dc, pen);
  SetROP2(dc, mode);
}

// Shows or hides the frame's outline, whichever it is not at present; calls must be paired around
// a change of frame_.
void TCaptureDlg::InvertOutline() {
  HDC dc = GetDC(Handle());
  InvertRect(dc, frame_.left, frame_.top, frame_.right, frame_.bottom);
  ReleaseDC(Handle(), dc);
}

// The copied snapshot wipes the inverted lines, so the frame or the band is drawn once again on
// top.
void TCaptureDlg::FormPaint(TObject *) {
  HDC dc = Canvas()->Handle();
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, snapshot_);
  BitBlt(dc, 0, 0, screenWidth_, screenHeight_, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  if (hasFrame_)
    InvertRect(dc, frame_.left, frame_.top, frame_.right, frame_.bottom);
  else if (dragging_)
    InvertRect(dc, anchor_.x, anchor_.y, current_.x, current_.y);
}

void TCaptureDlg::FormKeyDown(TObject *, WORD &Key, TShiftState) {
  if (Key == VK_ESCAPE) ModalResult = mrCancel;
}

void TCaptureDlg::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == mbRight) {
    ModalResult = mrCancel;
    return;
  }
  // A press starts a band only while there is no frame. Later presses belong to the edge dragging
  // in FormMouseMove.
  if (Button == mbLeft && !hasFrame_) {
    anchor_ = current_ = POINT{X, Y};
    dragging_ = true;
  }
}

void TCaptureDlg::FormMouseMove(TObject *, TShiftState Shift, int X, int Y) {
  const bool held = Shift.Contains(ssLeft);
  if (!hasFrame_) {
    if (held && dragging_) {
      HDC dc = GetDC(Handle());
      // Erased at the old corner before current_ moves, then drawn at the new one; in any other
      // order stray lines would stay on the screen.
      InvertRect(dc, anchor_.x, anchor_.y, current_.x, current_.y);
      current_ = POINT{X, Y};
      InvertRect(dc, anchor_.x, anchor_.y, current_.x, current_.y);
      ReleaseDC(Handle(), dc);
    }
  } else {
    // An edge dragged past the opposite one leaves the frame reversed until
    // the next drag step; the edges are found on its normalised form.
    CaptureFrame normal = frame_;
    normal.Normalise();
    const CaptureHit hit = HitCaptureFrame(normal, X, Y);
    // When no edge is under the pointer the last one found is kept, so a quick drag that runs
    // ahead of the frame still moves the same edge.
    if (hit.edge >= 0) edge_ = hit.edge;
    Cursor = hit.cursor;
    if (held) {
      InvertOutline();
      // Swapping reversed edges makes their names agree with edge_, which was found on the
      // normalised copy. The old outline is already erased, so the change leaves no trace.
      frame_.Normalise();
      switch (edge_) {
        case kEdgeTop: frame_.top = Y; break;
        case kEdgeBottom: frame_.bottom = Y; break;
        case kEdgeLeft: frame_.left = X; break;
        // Takes the right edge and any other value edge_ may hold.
        default: frame_.right = X; break;
      }
      InvertOutline();
    }
  }
  const bool topLeft = StatusPanelAtTopLeft(panelTopLeft_, X, Y, screenWidth_, screenHeight_);
  // The panel is moved only when its corner changes, not on every mouse move.
  if (topLeft != panelTopLeft_) {
    panelTopLeft_ = topLeft;
    PlacePanel();
  }
  LabelX->SetCaption("当前鼠标位置：X=" + std::to_string(X));
  LabelY->SetCaption("Y=" + std::to_string(Y));
}

// Turns the dragged band into the frame. Once a frame exists, a release does no more than put the
// cross cursor back.
void TCaptureDlg::FormMouseUp(TObject *, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft) return;
  Cursor = crCross;
  const POINT anchor = hasFrame_ ? POINT{frame_.left, frame_.top} : anchor_;
  // A release on the starting point makes no frame, so a plain click leaves the user free to drag
  // again.
  if (X == anchor.x && Y == anchor.y) return;
  if (!hasFrame_ && dragging_) {
    // The band becomes the outline: both are the same inverted lines.
    frame_ = CaptureFrame{anchor_.x, anchor_.y, X, Y};
    // The release may come at a point no mouse move reported. The band is then erased at its last
    // corner and the outline drawn at the final one.
    if (current_.x != X || current_.y != Y) {
      HDC dc = GetDC(Handle());
      InvertRect(dc, anchor_.x, anchor_.y, current_.x, current_.y);
      InvertRect(dc, frame_.left, frame_.top, frame_.right, frame_.bottom);
      ReleaseDC(Handle(), dc);
    }
    dragging_ = false;
    hasFrame_ = true;
    frame_.Normalise();
  }
}

void TCaptureDlg::FormDblClick(TObject *) {
  // SavePicture copies from the window itself, so the panel must be hidden and the form repainted
  // at once, or the panel could end up in the picture.
  StatusPanel->SetVisible(false);
  Repaint();
  // A frame a pixel wide or high has nothing inside it to save.
  if (!hasFrame_ || frame_.InsideWidth() <= 0 || frame_.InsideHeight() <= 0) return;
  // On false the dialog stays open and the frame is kept for another try.
  if (SavePicture()) {
    hasFrame_ = false;
    ModalResult = mrOk;
  }
}

// False while the dialog is to stay open (no memory, the save cancelled).
bool TCaptureDlg::SavePicture() {
  const int width = frame_.InsideWidth(), height = frame_.InsideHeight();
  HDC window = GetDC(Handle());
  HDC memory = CreateCompatibleDC(window);
  HBITMAP picture = CreateCompatibleBitmap(window, width, height);
  if (!picture) {
    DeleteDC(memory);
    ReleaseDC(Handle(), window);
    ErrorBox(Handle(), "内存不足，无法保存图片。  ", "错误");
    return false;
  }
  HGDIOBJ old = SelectObject(memory, picture);
  // Starts one pixel inside the frame, because the outline's own pixels are inverted on the
  // window.
  BitBlt(memory, 0, 0, width, height, window, frame_.left + 1, frame_.top + 1, SRCCOPY);
  // GetDIBits needs the bitmap to be out of any device context.
  SelectObject(memory, old);
  const int bits = PictureBitsPerPixel(GetDeviceCaps(window, BITSPIXEL) * GetDeviceCaps(window, PLANES));
  // BMP rows are padded to 4 bytes: 101 pixels at 24 bits are 303 bytes, and (2424 + 31) / 32 * 4
  // gives 304.
  const size_t rowBytes = static_cast<size_t>(((width * bits + 31) / 32) * 4);
  const size_t size = rowBytes * static_cast<size_t>(height);
  auto *pixels = static_cast<uint8_t *>(MemAlloc(size));
  bool ok = pixels != nullptr;
  if (ok) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height asks for the rows bottom up, the usual order in a BMP file.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    // GetDIBits returns the number of rows copied; fewer than asked for counts as a failure.
    ok = GetDIBits(memory, picture, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) == height;
  }
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(Handle(), window);
  if (!ok) {
    if (pixels) MemFree(pixels);
    ErrorBox(Handle(), "内存不足，无法保存图片。  ", "错误");
    return false;
  }
  const std::vector<uint8_t> file = BmpFileBytes(width, height, bits, pixels, size);
  MemFree(pixels);

  LoadAntialiasHelper();
  // The formats other than BMP are offered only with the helper loaded.
  const bool helper = IsAntialiasHelperLoaded();
  const PictureFilter *filters = helper ? kAllFilters : kBmpOnly;
  const int filterCount = helper ? 4 : 1;
  std::string patterns;
  for (int i = 0; i < filterCount; ++i) {
    patterns += filters[i].name;
    // The dialog expects name and pattern each ended by a zero byte and one more zero after the
    // last pair. The zeros are added as characters because appending a C string would stop at
    // them.
    patterns += '\0';
    patterns += filters[i].pattern;
    patterns += '\0';
  }
  patterns += '\0';
  std::string name;
  const PictureFilter *chosen = nullptr;
  // Asks again until the name is free or the user agrees to overwrite. Cancelling the file dialog
  // is the way out, and it keeps the capture open.
  for (;;) {
    char path[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Handle();
    ofn.lpstrFilter = patterns.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = ".\\";
    ofn.lpstrTitle = "保存图片";
    // OFN_NOCHANGEDIR keeps the working directory, on which relative paths such as the initial
    // folder depend.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_ENABLESIZING;
    if (!GetSaveFileNameA(&ofn)) return false;
    // A filter number outside the list falls back to the first entry.
    const int index = ofn.nFilterIndex >= 1 && static_cast<int>(ofn.nFilterIndex) <= filterCount
                          ? static_cast<int>(ofn.nFilterIndex) - 1
                          : 0;
    chosen = &filters[index];
    name = WithExtension(path, chosen->extension);
    // Invalid attributes are taken to mean that no such file exists, so there is nothing to ask.
    if (GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    char question[MAX_PATH + 64];
    std::snprintf(question, sizeof question, "文件 %s 已存在，覆盖吗？  ", name.c_str());
    if (MessageBoxA(Handle(), question, "确认", MB_YESNO | MB_TOPMOST) == IDYES) {
      DeleteFileA(name.c_str());
      break;
    }
  }
  if (chosen->extension == std::string(".bmp")) {
    // A failed write is reported but still returns true, so the dialog closes, unlike the memory
    // errors above.
    if (!WriteWhole(name.c_str(), file)) ErrorBox(Handle(), "无法写入文件，保存图片失败。  ", "提示");
    return true;
  }
  char folder[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  // With 0 as its number GetTempFileNameA creates the file itself, so even a failed write leaves
  // one to delete. An empty temp means no name was made.
  if (!GetTempFileNameA(folder, "cap", 0, temp) || !WriteWhole(temp, file)) {
    if (temp[0]) DeleteFileA(temp);
    ErrorBox(Handle(), "无法写入文件，保存图片失败。  ", "提示");
    return true;
  }
  if (!ConvertBitmapFile(temp, name.c_str())) ErrorBox(Handle(), "保存图片失败。  ", "提示");
  // The temporary file goes whether or not the conversion worked.
  DeleteFileA(temp);
  return true;
}
