// The dialog that asks for the code a security device (a token) shows, after
// the server has accepted the account and password. It is never shown
// itself: it places a dimming cover and a white box into the parent view it
// is given and later takes them out again by their tags. It only collects
// the code; OK hands the typed text to the delegate, which checks it with
// the server and removes the dialog once the code is accepted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class PXDMyDefineSecondCertifyDelegate {
 public:
  virtual ~PXDMyDefineSecondCertifyDelegate() = default;
  // The code as typed (possibly empty), on the main queue.
  virtual void checkSecondCertifyKey(const std::string& key) = 0;
  // The user cancelled: whoever waits for the code stops waiting.
  virtual void secondCertifyViewDidCancel() {}
};

class PXDMyDefineSecondCertifyView : public ui::View,
                                     public ui::TextFieldDelegate,
                                     public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 6968;
  static constexpr std::int64_t kBoxTag = 6967;
  static constexpr std::int64_t kKeyFieldTag = 11031;
  static constexpr double kPhoneBoxWidth = 270;
  static constexpr double kPadBoxWidth = 280;
  static constexpr double kBoxHeight = 150;
  static constexpr double kPadBoxTop = 130;

  static std::shared_ptr<PXDMyDefineSecondCertifyView> init() {
    return std::make_shared<PXDMyDefineSecondCertifyView>();
  }

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::TextField> keyTextField() const { return keyTextField_; }
  std::weak_ptr<PXDMyDefineSecondCertifyDelegate> secondCertifyDelegate() const { return secondCertifyDelegate_; }
  void setSecondCertifyDelegate(std::weak_ptr<PXDMyDefineSecondCertifyDelegate> delegate) {
    secondCertifyDelegate_ = std::move(delegate);
  }

  // Builds the cover and the box into the parent (main thread); the code
  // field takes the keyboard at once. A second call adds a second dialog.
  void createSecondCertifyView(const std::shared_ptr<ui::View>& view);
  // Takes the first cover and the first box out of the parent's tree; a
  // part that is not there is skipped.
  void removeMyDefienView();

  // OK: the keyboard goes down and the delegate gets the text; the dialog
  // stays until the delegate removes it.
  void clickOk(const std::shared_ptr<ui::Button>& sender);
  // Cancel: the dialog goes; the delegate gets no code, only the news that
  // none will come.
  void clickCancel(const std::shared_ptr<ui::Button>& sender);

  // ---- the code field's delegate: every edit is accepted
  void textFieldDidBeginEditing(ui::TextField& textField) override { (void)textField; }
  void textFieldDidEndEditing(ui::TextField& textField) override { (void)textField; }
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override {
    (void)textField, (void)range, (void)string;
    return true;
  }

  // The box's width on this device: a phone's box is narrower.
  static double boxWidth();
  // The box's top in a parent of this height: fixed off the phone, scaled
  // from a 568-point screen on the phone (in single precision).
  static double boxTop(double parentHeight);

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TextField> keyTextField_;
  std::weak_ptr<PXDMyDefineSecondCertifyDelegate> secondCertifyDelegate_;
};
