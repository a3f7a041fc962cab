// The screen capture: the screen frozen as it was, a frame drawn and
// adjusted with the mouse, and the framed part saved as a picture file on a
// double click.
#pragma once

#include "mainwindow/CaptureFrame.h"
#include "platform/vcl/vcl.h"

class TCaptureDlg : public TForm {
 public:
  explicit TCaptureDlg(TComponent *AOwner);
  ~TCaptureDlg() override;

  TPanel *StatusPanel;
  TLabel *Label1, *Label2, *LabelX, *LabelY;
  TButton *btnOK, *btnCancel;

  void FormCreate(TObject *Sender);
  void FormPaint(TObject *Sender);
  void FormKeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormDblClick(TObject *Sender);
  void btnOKClick(TObject *Sender) { ModalResult = mrOk; }
  void btnCancelClick(TObject *Sender) { ModalResult = mrCancel; }

  // What tests look at.
  bool HasFrame() const { return hasFrame_; }
  const CaptureFrame &Frame() const { return frame_; }
  int Edge() const { return edge_; }
  bool PanelAtTopLeft() const { return panelTopLeft_; }
  HBITMAP Snapshot() const { return snapshot_; }

 protected:
  void WndProc(TMessage &message) override;

 private:
  // The rubber band of the first drag and the frame's outline, inverted.
  void InvertRect(HDC dc, int left, int top, int right, int bottom);
  void InvertOutline();
  void PlacePanel();
  bool SavePicture();

  HBITMAP snapshot_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  CaptureFrame frame_;
  bool hasFrame_ = false;
  bool dragging_ = false;
  POINT anchor_{}, current_{};
  int edge_ = kEdgeTop;
  bool panelTopLeft_ = true;
};
