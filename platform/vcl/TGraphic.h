// Pictures: bitmaps with a canvas of their own, icons, the picture holder,
// and the image list that keeps same-sized images side by side in one
// bitmap, drawn with white as the transparent colour.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

class TGraphic : public TPersistent {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  virtual void Draw(TCanvas *canvas, int x, int y) = 0;
  TNotifyEvent OnChange;
};

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent *source) override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Empty() const override { return !bitmap_; }
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // The bitmap; the bitmap object keeps owning it.
  HBITMAP Handle() const { return bitmap_; }
  // Takes ownership of `bitmap` (null empties the picture).
  void SetHandle(HBITMAP bitmap);
  // Gives up the bitmap to the caller.
  HBITMAP ReleaseHandle();

  // A canvas on a memory context that holds the bitmap.
  TCanvas *Canvas();

  // Drawn with the transparent colour left out.
  bool Transparent = false;
  // clDefault: the bottom-left pixel, as the class library takes it.
  TColor TransparentColor = clDefault;

  bool LoadFromFile(const std::string &path);
  bool SaveToFile(const std::string &path);

  void Draw(TCanvas *canvas, int x, int y) override;

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  TCanvas canvas_;
  void Unselect();
  COLORREF TransparentRGB();
};

// An icon: a picture with white as its transparent colour.
class TIcon : public TGraphic {
 public:
  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  bool Empty() const override { return image_.Empty(); }
  void Assign(TPersistent *source) override;
  void Draw(TCanvas *canvas, int x, int y) override;
  TBitmap *Image() { return &image_; }
  bool LoadFromFile(const std::string &path);

 private:
  TBitmap image_;
};

class TPicture : public TPersistent {
 public:
  ~TPicture() override;
  void Assign(TPersistent *source) override;
  TGraphic *Graphic() const { return graphic_; }
  // The picture as a bitmap; an empty bitmap replaces any other kind.
  TBitmap *Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  bool LoadFromFile(const std::string &path);
  TNotifyEvent OnChange;

 private:
  TGraphic *graphic_ = nullptr;
  void Replace(TGraphic *graphic);
};

class TCustomImageList;

// Tells its holder that an image list changed.
class TChangeLink : public TObject {
 public:
  ~TChangeLink() override;
  TCustomImageList *Sender = nullptr;
  TNotifyEvent OnChange;
};

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent *AOwner);
  ~TCustomImageList() override;

  int Width = 16;
  int Height = 16;
  int Count() const { return count_; }

  // Adds the images of `image`, cut into Width-wide pieces left to right;
  // returns the index of the first, or -1 for an empty bitmap. The mask is
  // not used: white is the transparent colour.
  int Add(TBitmap *image, TBitmap *mask);
  void Delete(int index);
  void Clear();
  // Copies image `index` into `image` (sized to the list's images).
  bool GetBitmap(int index, TBitmap *image);
  // Draws image `index` with white left out; disabled: in grey tones.
  void Draw(TCanvas *canvas, int x, int y, int index, bool enabled = true);

  void RegisterChanges(TChangeLink *link);
  void UnRegisterChanges(TChangeLink *link);

 protected:
  void Change();

 private:
  TBitmap strip_;
  int count_ = 0;
  std::vector<TChangeLink *> links_;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};
