// The rename dialog of both generations: a title, a field with the current
// name, and "取消" and "确认". "确认" ends editing and hands over to the
// screen (the delegate), which checks the name, renames and removes the
// dialog; "取消" removes it. Every edit is accepted: the screen's checks
// decide. MyDefineRenameView (old) and PXDMyDefineRenameView (new,
// common/views/PXDMyDefineRenameView.h) are thin over one core and differ in the
// store that localises their texts and in what tfString holds while the
// user types.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/AlertLook.h"
#include "common/store/DataStoreCore.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class RenameDialogCore : public ui::View,
                         public ui::TextFieldDelegate,
                         public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 6969;
  static constexpr std::int64_t kBoxTag = 112;
  static constexpr std::int64_t kFieldTag = 11030;

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::TextField> tf() const { return tf_; }
  // The whole text once editing ended (the screen sets the current name
  // first); the old dialog also keeps each keystroke's text while typing.
  const std::string& tfString() const { return tfString_; }
  void setTfString(std::string s) { tfString_ = std::move(s); }

  // Builds and shows the dialog in the host; the field takes the keyboard
  // once the current work is done.
  void createRenameView(const std::shared_ptr<ui::View>& view);
  void cancel(const std::shared_ptr<ui::Button>& button);
  // Removes the cover and the box (the first of each tag in the host);
  // nothing once they are gone.
  void removeMyDefienView();
  void ok(const std::shared_ptr<ui::Button>& button);

  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ns::Range range,
                                                                 const std::string& string) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;

 protected:
  RenameDialogCore(StoreGeneration generation, bool keepsEachKeystroke)
      : generation_(generation), keepsEachKeystroke_(keepsEachKeystroke) {}
  // The delegate's renameButton, when there is a delegate.
  virtual void tellDelegateToRename() = 0;

 private:
  StoreGeneration generation_;
  bool keepsEachKeystroke_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TextField> tf_;
  std::string tfString_;
};

// Removes the rename dialog the store has registered as on screen (its cover
// and box leave the host) and clears the registration.
void removeRegisteredRenameDialog(DataStoreCore& store);

// The dialog as one generation's screens know it: their delegate protocol.
template <class Delegate>
class RenameDialogFor : public RenameDialogCore {
 public:
  std::weak_ptr<Delegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<Delegate> d) { delegate_ = std::move(d); }

 protected:
  using RenameDialogCore::RenameDialogCore;

 private:
  void tellDelegateToRename() override {
    if (auto d = delegate_.lock()) d->renameButton();
  }
  std::weak_ptr<Delegate> delegate_;
};

class MyDefineRenameViewDelegate {
 public:
  virtual ~MyDefineRenameViewDelegate() = default;
  virtual void renameButton() = 0;
};

class MyDefineRenameView : public RenameDialogFor<MyDefineRenameViewDelegate> {
 public:
  MyDefineRenameView() : RenameDialogFor(StoreGeneration::Old, true) {}
};
