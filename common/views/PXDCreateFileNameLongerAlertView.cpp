/*
 * Builds the name-error alert as two separate subviews of a host, a cover and a white box, and
 * takes them down again by tag. One shared instance serves every caller and remembers the last
 * host, which the OK button uses to find what to remove. The error code carries a link whose
 * scheme is the configured help host; a tap comes back through the text view delegate, which
 * recognises that scheme and opens the real manual address instead.
 */
#include "common/views/PXDCreateFileNameLongerAlertView.h"

#include "common/helpers/PackageConfig.h"
#include "common/store/DataStoreCore.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

std::string newGenerationText(const std::string& key) { return DataStoreCore::newGeneration().getLocalizableStringForKey_withTable(key); }

// The scheme of a URL newGenerationText ("host://" carries the host as its scheme).
std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

}  // namespace

std::shared_ptr<PXDCreateFileNameLongerAlertView> PXDCreateFileNameLongerAlertView::sharedAlertView() {
  static const std::shared_ptr<PXDCreateFileNameLongerAlertView> instance(new PXDCreateFileNameLongerAlertView);
  return instance;
}

std::optional<std::string> PXDCreateFileNameLongerAlertView::helpSiteHost() {
  ns::Value host = packageConfigValue(kHelpSiteHostKey);
  if (!host.isString() || host.stringValue().empty()) return std::nullopt;
  return host.stringValue();
}

std::string PXDCreateFileNameLongerAlertView::manualLanguage() {
  // A stored choice wins outright: 3 and 2 are mapped, and any other stored value gives "zh-cn"
  // without consulting the preferred localisation.
  if (auto type = DataStoreCore::newGeneration().languageType()) {
    if (*type == 3) return "en-us";
    if (*type == 2) return "zh-hant";
    return "zh-cn";
  }
  std::string preferred = DataStoreCore::getPreferredLanguage();
  // These are exact comparisons, so a code outside the four listed falls through to "zh-cn".
  if (preferred == "en-CN" || preferred == "en") return "en-us";
  if (preferred == "zh-Hant-CN" || preferred == "zh-Hant") return "zh-hant";
  return "zh-cn";
}

std::string PXDCreateFileNameLongerAlertView::manualPageURL(const std::string& helpSiteHost) {
  return "https://" + helpSiteHost +
         "/documents?document=corvane-user-manual&title=error-codes&platform=ios&language=" + manualLanguage() +
         "&anchor=0x01000001";
}

void PXDCreateFileNameLongerAlertView::creatFileNameLongerAlertView_withMsg(const std::shared_ptr<ui::View>& view,
                                                                           const std::string& msg) {
  if (!view) return;
  view_ = view;
  auto cover = alertlook::makeCover(*view);
  cover->setTag(kCoverTag);
  view->addSubview(cover);

  double W = alertlook::boxWidthForHost(*view);
  double screenWidth = ui::Screen::mainScreen().bounds().width();
  // Half the leftover width goes on each side: a 300-point box on a 375-point screen starts at x
  // 37.5.
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - W) / 2, alertlook::boxTopForHost(*view, 135), W, 190), 8);
  whiteView_->setTag(kBoxTag);
  view->addSubview(whiteView_);

  auto title = createLabel_text_alignment_textColor(ui::RectMake(12, 15, W - 24, 40), newGenerationText("提示"),
                                                    ui::TextAlignment::Center, ui::Color::blackColor());
  title->setFont(ui::Font::systemFontOfSize(18));
  whiteView_->addSubview(title);

  auto textView = ui::TextView::create(ui::RectMake(6, 50, W - 12, 100));
  textView->setBackgroundColor(ui::Color::whiteColor());
  ui::TextAttributes plain;
  plain.font = ui::Font::systemFontOfSize(16);
  ui::AttributedString body(msg + "\n", plain);
  // The code starts from the message's attributes, so it keeps the 16-point font and, without a
  // host, looks like the rest of the text.
  ui::TextAttributes code = plain;
  if (auto host = helpSiteHost()) {
    // This is only a marker for textView_shouldInteractWithURL_inRange, which compares its scheme
    // with the host; the two must change together.
    code.link = *host + "://";
    code.foregroundColor = alertlook::buttonTitleColor();
  }
  body.appendString(newGenerationText(kErrorCode), code);
  textView->setAttributedText(body);
  textView->setDelegate(std::weak_ptr<ui::TextViewDelegate>(sharedAs<PXDCreateFileNameLongerAlertView>()));
  textView->setScrollEnabled(false);
  textView->setTextAlignment(ui::TextAlignment::Left);
  textView->setEditable(false);
  whiteView_->addSubview(textView);

  whiteView_->addSubview(alertlook::makeLine(ui::RectMake(-1, 140, W + 2, 1)));
  // The button spans y 140 to 180 while the text view reaches 150; being added later, the button
  // lies on top in the shared strip.
  okButton_ = createBtnFrame_title_target_action(ui::RectMake(0, 140, W, 40), newGenerationText("好"),
                                                 sharedAs<PXDCreateFileNameLongerAlertView>(),
                                                 &PXDCreateFileNameLongerAlertView::ok, "ok:");
  okButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
  whiteView_->addSubview(okButton_);
}

void PXDCreateFileNameLongerAlertView::ok(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  if (!view_) return;
  if (auto cover = view_->viewWithTag(kCoverTag)) cover->removeFromSuperview();
  if (auto box = view_->viewWithTag(kBoxTag)) box->removeFromSuperview();
}

bool PXDCreateFileNameLongerAlertView::textView_shouldInteractWithURL_inRange(ui::TextView& textView,
                                                                            const std::string& url, ns::Range range) {
  (void)textView, (void)range;
  auto host = helpSiteHost();
  if (!host || schemeOf(url) != *host) return true;
  ui::Application::sharedApplication().openURL(manualPageURL(*host));
  // False keeps the text view from opening the marker link itself, since the manual page has just
  // been opened in its place.
  return false;
}
