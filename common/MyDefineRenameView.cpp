#include "common/MyDefineRenameView.h"

#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

void RenameDialogCore::createRenameView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  const DataStoreCore& store = DataStoreCore::forGeneration(generation_);
  auto text = [&store](const std::string& key) { return store.getLocalizableStringForKey_withTable(key); };
  view_ = view;
  auto cover = alertlook::makeCover(*view);
  cover->setTag(kCoverTag);
  view->addSubview(cover);

  double W = ui::isPad() ? 280 : 270;
  double y = ui::isPad() ? 130 : alertlook::boxTopForHost(*view, 130);
  double screenWidth = ui::Screen::mainScreen().bounds().width();
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - W) / 2, y, W, 150), 8);
  whiteView_->setTag(kBoxTag);
  view->addSubview(whiteView_);

  auto title = createLabel_text_alignment_textColor(ui::RectMake(0, 5, W, 40), text("重命名"),
                                                    ui::TextAlignment::Center, ui::Color::blackColor());
  title->setFont(ui::Font::boldSystemFontOfSize(18));
  whiteView_->addSubview(title);

  auto self = sharedAs<RenameDialogCore>();
  auto cancelButton = createBtnFrame_title_target_action(ui::RectMake(-1, 110, W / 2 + 1, 40), text("取消"), self,
                                                         &RenameDialogCore::cancel, "cancel:");
  okButton_ = createBtnFrame_title_target_action(ui::RectMake(W / 2 - 1, 110, W / 2 + 2, 40), text("确认"), self,
                                                 &RenameDialogCore::ok, "ok:");
  for (const auto& button : {cancelButton, okButton_}) {
    button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
    alertlook::giveBorder(*button);
    whiteView_->addSubview(button);
  }

  tf_ = ui::TextField::create(ui::RectMake(20, 53, W - 40, 35));
  tf_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  tf_->setTag(kFieldTag);
  tf_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  whiteView_->addSubview(tf_);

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
  if (tf_) tf_->endEditing(true);
  tellDelegateToRename();
}

bool RenameDialogCore::textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField,
                                                                                  ns::Range range,
                                                                                  const std::string& string) {
  (void)textField, (void)range;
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
  if (auto rename = std::dynamic_pointer_cast<RenameDialogCore>(dialog))
    rename->removeMyDefienView();
  else
    dialog->removeFromSuperview();
  store.setSingleRenameView(nullptr);
}
