// The old generation's rename dialog: a title, a field with the current
// name, and "取消" and "确认". "确认" ends editing and hands over to the
// screen (the delegate), which checks the name, renames and removes the
// dialog; "取消" removes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class MyDefineRenameViewDelegate {
 public:
  virtual ~MyDefineRenameViewDelegate() = default;
  virtual void renameButton() = 0;
};

class MyDefineRenameView : public ui::View,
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
  std::weak_ptr<MyDefineRenameViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<MyDefineRenameViewDelegate> d) { delegate_ = std::move(d); }
  // The last keystroke's text while typing; the whole text once editing ended.
  const std::string& tfString() const { return tfString_; }
  void setTfString(std::string s) { tfString_ = std::move(s); }

  // Builds and shows the dialog in the host; the field takes the keyboard
  // once the current work is done.
  void createRenameView(const std::shared_ptr<ui::View>& view);
  void cancel(const std::shared_ptr<ui::Button>& button);
  // Removes the cover and the box (the first of each tag in the host).
  void removeMyDefienView();
  void ok(const std::shared_ptr<ui::Button>& button);

  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ns::Range range,
                                                                 const std::string& string) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TextField> tf_;
  std::weak_ptr<MyDefineRenameViewDelegate> delegate_;
  std::string tfString_;
};
