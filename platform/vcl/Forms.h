// Forms, the application object and the screen.
#pragma once

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/TGraphic.h"

class TMainMenu;
class TButton;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent *AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  uint8_t BorderIcons() const { return borderIcons_; }  // TBorderIcon bits
  void SetBorderIcons(uint8_t v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState v);
  TPosition Position = poDesigned;
  bool KeyPreview = false;

  TWinControl *ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl *control);

  // The main menu whose top-level items a bar shows above the client area
  // of a top-level form; setting it keeps the client size, the window
  // growing by the bar.
  TMainMenu *Menu() const { return menu_; }
  void SetMenu(TMainMenu *menu);
  // Opens top-level item `index` of the menu as the bar does for a click:
  // its sub-items as a pop-up menu under its place in the bar, the chosen
  // one run by its Click() (an item without sub-items runs itself). False
  // when the item is not in the bar or is disabled.
  bool OpenMenuBarItem(int index);
  // A key pressed with Alt: the top-level item whose accelerator it is
  // opens. False when none is.
  bool MenuBarKey(WORD key);
  // The bar in window coordinates; empty without one.
  RECT MenuBarRect() const;

  TModalResult ModalResult = mrNone;
  // Shows the form and runs a message loop until ModalResult is set and the
  // form agrees to close; the other forms are disabled meanwhile.
  virtual int ShowModal();
  bool Modal() const { return modalLevel_ > 0; }
  void Show();
  void Close();
  // Frees the form once the messages now waiting are handled.
  void Release();
  bool CloseQuery();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;

  TCanvas *Canvas() { return &canvas_; }
  void SetVisible(bool visible) override;
  bool Showing() const override;

  // A form with a Parent, or one whose CreateParams asks for WS_CHILD, is a
  // child window: no frame or owner, shown without activation, its focus
  // bookkept here and reported to the form it sits in.
  bool IsChildForm() const;
  void SetParent(TWinControl *parent) override;
  void WndProc(TMessage &message) override;

  // Runs OnCreate once; CreateForm calls it, else the first show does.
  void DoCreate();

  // Enter, Escape and Tab for the form's controls; true when taken.
  virtual bool DialogKey(WORD key, TShiftState shift);
  // Bookkeeping of the focused control (called by the controls).
  void ControlFocused(TWinControl *control);
  void ControlRemoved(TWinControl *control);

  // For message boxes: a modal loop the application's OnMessage does not see.
  bool HideLoopFromHook = false;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  void PaintWindow(HDC dc) override;
  virtual void DoClose(TCloseAction &action);
  void CloseModal();
  void PlaceOnShow();
  void Notification(TComponent *component, TOperation operation) override;
  TCanvas canvas_;

 private:
  TFormBorderStyle borderStyle_ = bsSizeable;
  uint8_t borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  TWinControl *activeControl_ = nullptr;
  bool created_ = false;
  bool placed_ = false;
  int modalLevel_ = 0;
  TMainMenu *menu_ = nullptr;
  int menuBarPressed_ = -1;  // the bar's item whose pop-up menu is open
  bool HasMenuBar() const;
  // The bar's part of a non-client message; true when it took the message.
  bool MenuBarMessage(TMessage &message);
  void DrawMenuBar();
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent *AOwner);
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm *Forms(int index) const { return forms_[static_cast<size_t>(index)]; }
  TCustomForm *ActiveForm() const;
  TWinControl *ActiveControl() const;
  int Width() const;
  int Height() const;
  RECT WorkAreaRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().right - WorkAreaRect().left; }
  int WorkAreaHeight() const { return WorkAreaRect().bottom - WorkAreaRect().top; }
  int WorkAreaLeft() const { return WorkAreaRect().left; }
  int WorkAreaTop() const { return WorkAreaRect().top; }
  // The cursor shown over every form while not crDefault (an hourglass).
  TCursor Cursor = crDefault;
  // The cursor of a number: one set with SetCursors, else the system's
  // shape for the library's own numbers (the arrow for unknown ones).
  HCURSOR Cursors(TCursor index) const;
  void SetCursors(TCursor index, HCURSOR cursor) { cursors_[index] = cursor; }

 private:
  friend class TCustomForm;
  std::vector<TCustomForm *> forms_;
  std::map<TCursor, HCURSOR> cursors_;
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent *AOwner);
  ~TApplication() override;

  void Initialize() {}
  // Makes a form owned by the application; the first is the main form.
  template <class T>
  void CreateForm(T *&reference) {
    reference = new T(this);
    reference->DoCreate();
    if (!MainForm) MainForm = reference;
  }
  // Shows the main form and handles messages until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles what waits in the queue, then returns.
  void ProcessMessages();
  // Waits for one message and handles it.
  void HandleMessage();
  void Minimize();
  void Restore();
  void ShowException(const std::exception &e);

  TCustomForm *MainForm = nullptr;
  std::string Title;
  TIcon Icon;
  bool ShowMainForm = true;
  // Sees every message the main and the modal loops take from the queue,
  // before translation; setting Handled keeps it from being dispatched.
  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  std::string Hint() const { return hint_; }
  void SetHint(const std::string &hint);
  bool ShowHint = true;

  // The loop's work on one message (also used by the modal loops).
  void DispatchOne(MSG &msg, bool hooked);
  // The mouse moved over `control`: its hint becomes the application's.
  void HintMouseMove(TControl *control);

 private:
  friend class TCustomForm;
  bool terminated_ = false;
  std::string hint_;
  TControl *hintControl_ = nullptr;
  bool IsKeyMsg(MSG &msg);
  void Notification(TComponent *component, TOperation operation) override;
};

extern TApplication *Application;
extern TScreen *Screen;
