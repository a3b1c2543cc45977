// The alert that says a name is not acceptable, with the error code as a
// link to the online manual's error-code page in the user's language.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/AlertLook.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/View.h"

class PXDCreateFileNameLongerAlertView : public ui::View,
                                         public ui::TextViewDelegate,
                                         public alertlook::Makers<ui::ButtonType::System> {
 public:
  static constexpr std::int64_t kCoverTag = 5999;
  static constexpr std::int64_t kBoxTag = 147;
  static constexpr const char* kErrorCode = "(错误码：0x01000001)";
  // The build's setting in "config" that names the help site's host.
  static constexpr const char* kHelpSiteHostKey = "helpSiteHost";

  static std::shared_ptr<PXDCreateFileNameLongerAlertView> sharedAlertView();

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }

  // Builds and shows the alert in the host at once. Without a help-site
  // host in the build the error code is shown without a link.
  void creatFileNameLongerAlertView_withMsg(const std::shared_ptr<ui::View>& view, const std::string& msg);
  // Removes the cover and the box (the first of each tag in the host).
  void ok(const std::shared_ptr<ui::Button>& button);
  // The error code's link opens the manual page (answer NO); any other link
  // is left to the platform (YES).
  bool textView_shouldInteractWithURL_inRange(ui::TextView& textView, const std::string& url,
                                              ns::Range range) override;

  // The manual's language: "en-us", "zh-hant" or "zh-cn", from the new
  // store's language choice or, without one, the preferred localisation.
  static std::string manualLanguage();
  // The error-code page of the manual on the help site, in that language.
  static std::string manualPageURL(const std::string& helpSiteHost);
  // The build's help-site host; nothing when it has none.
  static std::optional<std::string> helpSiteHost();

 private:
  PXDCreateFileNameLongerAlertView() = default;

  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> okButton_;
};
