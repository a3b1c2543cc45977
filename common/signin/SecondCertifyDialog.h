// The dialog that asks for the code a security device (a token) shows, after
// the server has accepted the account and password; both generations' sign-in
// screens open it. It is never shown itself: it places a dimming cover and a
// white box into the parent view it is given and later takes them out again
// by their tags. It only collects the code; OK hands the typed text on, and
// whoever checks it with the server removes the dialog once it is accepted.
// A generation gives its texts and where the code and the cancel go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/views/AlertLook.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class SecondCertifyDialog : public ui::View,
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

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::TextField> keyTextField() const { return keyTextField_; }

  // Builds the cover and the box into the parent (main thread); the code
  // field takes the keyboard at once. A second call adds a second dialog.
  void createSecondCertifyView(const std::shared_ptr<ui::View>& view);
  // Takes the first cover and the first box out of the parent's tree; a
  // part that is not there is skipped.
  void removeMyDefienView();

  // OK: the keyboard goes down and the code goes on; the dialog stays until
  // whoever checks the code removes it.
  void clickOk(const std::shared_ptr<ui::Button>& sender);
  // Cancel: the dialog goes; no code goes on, only the news that none will
  // come.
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

 protected:
  // The generation's text for a key.
  virtual std::string localizedText(std::string_view key) const = 0;
  virtual void keyEntered(const std::string& key) = 0;
  virtual void cancelled() = 0;

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::TextField> keyTextField_;
};
