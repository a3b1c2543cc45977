// The confirmation with an option check box of both generations
// (PXDMyDefineAlertView new, MyDefineAlertView old; they behave the same):
// a title, a message, one ticked-or-not option and buttons; a tap on a
// button closes it and reports the option with the button's index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class MyDefineAlertViewCore : public ui::View, public alertlook::Makers<ui::ButtonType::Custom> {
 public:
  static constexpr std::int64_t kBoxTag = 299;
  static constexpr std::int64_t kOptionTag = 300;
  static constexpr std::int64_t kButtonTag = 400;

  // (the cover, option ticked, option index, button index)
  using MyDefineAlertBlock =
      std::function<void(const std::shared_ptr<ui::View>& view, bool isSelect, std::int64_t optionIndex,
                         std::int64_t buttonIndex)>;

  // ---- fields
  std::shared_ptr<ui::View> superView() const { return superView_; }
  void setSuperView(std::shared_ptr<ui::View> v) { superView_ = std::move(v); }
  // The cover holding the whole alert: what is shown and removed.
  std::shared_ptr<ui::View> alertView() const { return alertView_; }
  std::shared_ptr<ui::View> whiteMainView() const { return whiteMainView_; }
  std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }

  // Builds the alert (not shown yet) for the host.
  void createAlertSuperview_Title_message_optionsButtonTitle_otherButtonTitle_block(
      const std::shared_ptr<ui::View>& superview, const std::string& title, const std::string& message,
      const std::vector<std::string>& optionsButtonTitle, const std::vector<std::string>& otherButtonTitle,
      MyDefineAlertBlock block);
  void show();
  // Removes the newest cover.
  void removeMyDefieneView();
  void optionButtonChoose(const std::shared_ptr<ui::Button>& button);
  void handleButtonChoose(const std::shared_ptr<ui::Button>& button);

 protected:
  MyDefineAlertViewCore() = default;

 private:
  bool isSelectOption_ = false;
  std::int64_t optionButtonIndex_ = 0;
  std::shared_ptr<ui::View> superView_;
  std::shared_ptr<ui::View> alertView_;
  std::shared_ptr<ui::View> whiteMainView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> messageLabel_;
  MyDefineAlertBlock myDefineAlertBlock_;
};

class PXDMyDefineAlertView : public MyDefineAlertViewCore {
 public:
  static std::shared_ptr<PXDMyDefineAlertView> sharedAlertView();
};

class MyDefineAlertView : public MyDefineAlertViewCore {
 public:
  static std::shared_ptr<MyDefineAlertView> sharedAlertView();
};
