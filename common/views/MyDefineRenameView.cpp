/*
 * Puts a rename dialog into a host view and passes the typed name on to the delegate. The cover
 * and box are subviews of the host, not of this object, which just keeps the host and finds them
 * again by tag. Confirming ends editing, which stores the field's text, and then calls the
 * delegate.
 */
#include "common/views/MyDefineRenameView.h"

#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"

void RenameDialogCore::createRenameView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  const DataStoreCore& store = DataStoreCore::forGeneration(generation_);
  auto text = [&store](const std::string& key) { return store.getLocalizableStringForKey_withTable(key); };
  // Kept for removeMyDefienView, which looks up the cover and the box in this host.
  view_ = view;
  auto dialog = alertlook::makeTextDialog(*view, kCoverTag, kBoxTag, ui::ButtonType::System, text("重命名"),
                                          text("取消"), text("确认"));
  const double W = dialog.width;
  whiteView_ = dialog.box;
  // Buttons and field call back into this object, so it has to be owned by a shared pointer before
  // the dialog is built.
  auto self = sharedAs<RenameDialogCore>();
  dialog.cancel->addTarget_action_forControlEvents(self, &RenameDialogCore::cancel, ui::ControlEvents::TouchUpInside,
                                                   "cancel:");
  okButton_ = dialog.ok;
  okButton_->addTarget_action_forControlEvents(self, &RenameDialogCore::ok, ui::ControlEvents::TouchUpInside, "ok:");

  tf_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  tf_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  tf_->setTag(kFieldTag);
  tf_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  whiteView_->addSubview(tf_);

  // Weak, so that the queued step doesn't keep the field alive if the dialog goes first.
  std::weak_ptr<ui::TextField> field = tf_;
  ns::DispatchQueue::main()->async([field] {
    if (auto f = field.lock()) f->becomeFirstResponder();
  });
}

void RenameDialogCore::cancel(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  removeMyDefienView();
}

void RenameDialogCore::removeMyDefienView() {
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

void RenameDialogCore::ok(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  // Comes before the delegate call: ending the edit runs textFieldDidEndEditing, so the delegate
  // reads the finished text from tfString.
  if (tf_) tf_->endEditing(true);
  tellDelegateToRename();
}

bool RenameDialogCore::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                  ns::Range range,
                                                                                  const std::string& string) {
  (void)textField, (void)range;
  // This is the replacement piece, not the whole field: typing "c" after "ab" leaves "c" here
  // until the end of editing stores "abc".
  if (keepsEachKeystroke_) tfString_ = string;
  return true;
}

void RenameDialogCore::textFieldDidEndEditing(ui::TextField& textField) { tfString_ = textField.text(); }

bool RenameDialogCore::textFieldShouldBeginEditing(ui::TextField& textField) {
  (void)textField;
  return true;
}

void RenameDialogCore::textFieldDidBeginEditing(ui::TextField& textField) { (void)textField; }

void removeRegisteredRenameDialog(DataStoreCore& store) {
  auto dialog = store.singleRenameView();
  if (!dialog) return;
  // A rename dialog isn't itself in the host, so taking it out of its superview would leave its
  // cover and box on screen; other views are removed directly.
  if (auto rename = std::dynamic_pointer_cast<RenameDialogCore>(dialog))
    rename->removeMyDefienView();
  else
    dialog->removeFromSuperview();
  store.setSingleRenameView(nullptr);
}
