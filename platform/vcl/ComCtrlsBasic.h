// The simpler common controls: the up-down arrows beside a number edit and
// the track bar.
#pragma once

#include "platform/vcl/StdCtrls.h"

enum TUDBtnType { btNext, btPrev };
enum TUpDownDirection { updNone, updUp, updDown };
enum TUDOrientation { udHorizontal, udVertical };
using TUDChangingEvent = std::function<void(TObject *, bool &allowChange)>;
using TUDChangingEventEx =
    std::function<void(TObject *, bool &allowChange, int newValue, TUpDownDirection direction)>;
using TUDClickEvent = std::function<void(TObject *, TUDBtnType button)>;

// Up-down arrows over the standard "msctls_updown32" class. Bound to an
// edit through Associate, it sits at the edit's right edge and writes its
// position into it; a step is offered to OnChanging and OnChangingEx first,
// either of which may refuse it.
class TUpDown : public TStdWinControl {
 public:
  explicit TUpDown(TComponent *AOwner);
  ~TUpDown() override;

  TWinControl *Associate() const { return associate_; }
  void SetAssociate(TWinControl *control);
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Increment() const { return increment_; }
  void SetIncrement(int v);
  int Position();
  void SetPosition(int v);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v);
  bool Thousands() const { return thousands_; }
  void SetThousands(bool v);
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool v);
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation o);

  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;
  TUDClickEvent OnClick;

 protected:
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  void Notification(TComponent *component, TOperation operation) override;
  // Whether the step to `newValue` by `delta` may go ahead.
  virtual bool CanChange(int newValue, int delta);
  virtual void Click(TUDBtnType button);
  void Click() override {}  // the arrows' click carries its button
  // Puts the arrows at the associate's right edge, narrowing it.
  void AlignToAssociate();
  void SendRange();

 private:
  TWinControl *associate_ = nullptr;
  int min_ = 0;
  int max_ = 100;
  int increment_ = 1;
  int position_ = 0;
  bool wrap_ = false;
  bool thousands_ = true;
  bool arrowKeys_ = true;
  TUDOrientation orientation_ = udVertical;
  // The arrow of the step under way (+1 up, -1 down): the class reports a
  // wrapping step by the change of position, which points the other way.
  int arrow_ = 0;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// A track bar over the standard "msctls_trackbar32" class; OnChange follows
// every change of Position, by the user or by code.
class TTrackBar : public TStdWinControl {
 public:
  explicit TTrackBar(TComponent *AOwner);
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  void SetPosition(int v);
  int Frequency() const { return frequency_; }
  void SetFrequency(int v);
  int LineSize() const { return lineSize_; }
  void SetLineSize(int v);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation o);

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override { return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT; }
  void Changed();

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int frequency_ = 1;
  int lineSize_ = 1;
  int pageSize_ = 2;
  TTrackBarOrientation orientation_ = trHorizontal;
};
