// The root of the class library: objects, persistent objects and components.
// A component owns the components created with it as owner and destroys them
// with itself; a component that asked for free notification hears of the
// destruction of another so that it can drop its reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

class TPersistent : public TObject {
 public:
  // Copies the state of `source`; the base knows no state to copy.
  virtual void Assign(TPersistent *source) {}
};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;
  TComponent(const TComponent &) = delete;
  TComponent &operator=(const TComponent &) = delete;

  TComponent *Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent *Components(int index) const { return components_[static_cast<size_t>(index)]; }

  void InsertComponent(TComponent *component);
  void RemoveComponent(TComponent *component);

  // `component` calls Notification(this, opRemove) when this one is freed.
  void FreeNotification(TComponent *component);
  void RemoveFreeNotification(TComponent *component);

  bool Destroying() const { return destroying_; }
  // Frees the owned components, the last first.
  void DestroyComponents();

  std::string Name;
  intptr_t Tag = 0;

 protected:
  // Another component is being inserted or freed; drop references to it.
  virtual void Notification(TComponent *component, TOperation operation);
  // Called first thing by the destructor of a derived class that must
  // react before its own members go; safe to call twice.
  void BeginDestroy();

 private:
  TComponent *owner_ = nullptr;
  std::vector<TComponent *> components_;
  std::vector<TComponent *> freeNotifies_;
  bool destroying_ = false;
};
