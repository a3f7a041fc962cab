/*
 * Keeps two kinds of link between components: the owner tree, which decides who deletes whom, and
 * a symmetric list of free-notification partners, which owns nothing. Notification is the hook
 * called on insertion, removal and destruction. Destruction runs in a fixed order: partners are
 * told first, owned components are deleted next, and the owner lets go last.
 */
#include "platform/vcl/TComponent.h"

#include <algorithm>

namespace {

void Erase(std::vector<TComponent *> &list, TComponent *c) {
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) list.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent *AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  BeginDestroy();
  // Those that asked hear of the end first, while this object is whole.
  while (!freeNotifies_.empty()) {
    TComponent *c = freeNotifies_.back();
    // Popped before the call, so a handler that itself calls RemoveFreeNotification finds no entry
    // left and the loop stays valid.
    freeNotifies_.pop_back();
    Erase(c->freeNotifies_, this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeginDestroy() { destroying_ = true; }

void TComponent::DestroyComponents() {
  // Each unlinks itself as it goes.
  while (!components_.empty()) delete components_.back();
}

void TComponent::InsertComponent(TComponent *component) {
  if (!component || component->owner_ == this) return;
  if (component->owner_) component->owner_->RemoveComponent(component);
  component->owner_ = this;
  components_.push_back(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent *component) {
  if (!component || component->owner_ != this) return;
  // Sent before the unlinking, so the handler still finds the component in the list with its owner
  // set.
  Notification(component, opRemove);
  component->owner_ = nullptr;
  Erase(components_, component);
}

void TComponent::FreeNotification(TComponent *component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);  // both ways, so neither outlives the link
  }
}

void TComponent::RemoveFreeNotification(TComponent *component) {
  if (!component) return;
  Erase(freeNotifies_, component);
  Erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent *component, TOperation operation) {}
