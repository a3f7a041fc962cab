#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;

namespace {

class Tracked : public TComponent {
 public:
  Tracked(TComponent *owner, std::vector<std::string> &log, std::string name)
      : TComponent(owner), log_(log), name_(std::move(name)) {}
  ~Tracked() override { log_.push_back(name_); }
  TComponent *watched = nullptr;

 protected:
  void Notification(TComponent *c, TOperation op) override {
    if (op == opRemove && c == watched) {
      watched = nullptr;
      log_.push_back(name_ + " heard");
    }
  }

 private:
  std::vector<std::string> &log_;
  std::string name_;
};

}  // namespace

TEST(Component, OwnerFreesWhatItOwnsAndWatchersHearOfIt) {
  std::vector<std::string> log;
  auto *root = new Tracked(nullptr, log, "root");
  auto *a = new Tracked(root, log, "a");
  new Tracked(a, log, "a1");
  auto *b = new Tracked(root, log, "b");
  auto *watcher = new Tracked(nullptr, log, "watcher");
  watcher->watched = a;
  a->FreeNotification(watcher);
  EXPECT_EQ(root->ComponentCount(), 2);

  delete b;  // an owned component that goes early leaves its owner's list
  EXPECT_EQ(root->ComponentCount(), 1);
  delete root;
  // Each destructor body runs before the base tells the watchers.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "root", "a", "watcher heard", "a1"}));
  EXPECT_EQ(watcher->watched, nullptr);
  delete watcher;  // no link left to a freed component
}

TEST_F(VclTest, ControlDropsFreedPopupMenuAndParentFreesChildren) {
  auto *form = new TForm(Application);
  auto *panel = new TPanel(form);
  panel->SetParent(form);
  auto *menu = new TPopupMenu(form);
  panel->SetPopupMenu(menu);
  auto *inner = new TButton(Application);  // owned elsewhere, parented inside the panel
  inner->SetParent(panel);
  form->HandleNeeded();
  HWND innerWindow = inner->Handle();
  ASSERT_TRUE(IsWindow(innerWindow));

  delete menu;
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  const int owned = Application->ComponentCount();
  delete panel;  // takes the button and its window with it
  EXPECT_FALSE(IsWindow(innerWindow));
  EXPECT_EQ(Application->ComponentCount(), owned - 1);
  EXPECT_EQ(form->ControlCount(), 0);
}
