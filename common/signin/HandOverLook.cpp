#include "common/signin/HandOverLook.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace handover {

void hideNavigationBar(ui::NavigationController* navigation) {
  if (!navigation) return;
  ui::TextAttributes title;
  title.font = ui::Font::systemFontOfSize(17);
  title.foregroundColor = ui::Color::colorWithRed_green_blue_alpha(0.2, 0.2, 0.2, 1);
  navigation->navigationBar()->setTitleTextAttributes(title);
  navigation->setNavigationBarHidden(true);
}

std::string titleText(StoreGeneration generation) {
  const std::string appName = ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleName").stringValue();
  return fillTextPlaceholders(DataStoreCore::forGeneration(generation).getLocalizableStringForKey_withTable("%@登录"),
                              {appName});
}

std::shared_ptr<ui::Button> makeLoginButton(StoreGeneration generation) {
  const double width = ui::Screen::mainScreen().bounds().width();
  auto button = ui::Button::create();
  button->setEnabled(true);
  button->setBackgroundImage_forState(PXUtility::GetImageWithColor_andHeight(PXDMainColor(), kButtonHeight),
                                      ui::ControlState::Normal);
  button->layer().cornerRadius = 5;
  button->setClipsToBounds(true);
  button->setTitle_forState(DataStoreCore::forGeneration(generation).getLocalizableStringForKey_withTable("授权登录"),
                            ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  if (ui::isPad())
    button->setFrame(ui::RectMake((width - kPadButtonWidth) / 2, kButtonTop, kPadButtonWidth, kButtonHeight));
  else
    button->setFrame(ui::RectMake(kPhoneButtonInset, kButtonTop, width - 2 * kPhoneButtonInset, kButtonHeight));
  return button;
}

std::optional<ScreenAttempt> screenAttempt(const std::string& urlText, DataStoreCore& store) {
  const std::size_t mark = urlText.find('?');
  if (mark == std::string::npos) return std::nullopt;
  const Road road = screenRoad(urlText);
  Parsed parsed = parseScreenQuery(std::string_view(urlText).substr(mark + 1), road);
  if (parsed.malformed()) {
    for (std::size_t i = 0; i < parsed.badPieces; ++i)
      store.createMyDefineViewWithTitle_image(kMalformedParametersText, kFailureFace);
    return std::nullopt;
  }
  ScreenAttempt attempt{road, std::move(parsed.params)};
  if (road == Road::CertifiedTicket)
    takeServerFrom(attempt.params, store.certifyCustomerMessageDic().value_or(ns::Dictionary{}));
  return attempt;
}

std::optional<ViewAttempt> viewAttempt(const std::optional<ns::URL>& url, DataStoreCore& store) {
  const std::optional<std::string> backScheme = store.backScheme();
  const bool fromBackScheme =
      url && backScheme && !backScheme->empty() && url->scheme() && *url->scheme() == *backScheme;
  // A text whose escapes do not decode has no usable query.
  const std::optional<std::string> text = url ? ns::percentDecode(url->absoluteString()) : std::nullopt;
  const std::optional<std::string> query = text ? viewQuery(*text, fromBackScheme) : std::nullopt;
  if (!query) return std::nullopt;
  Parsed parsed = parseViewQuery(*query, fromBackScheme);
  ViewAttempt attempt{std::move(parsed.params), false};
  if (!parsed.malformed() && attempt.params.get("ip").isNilOrNull()) {
    attempt.params.remove("iportal.signature");
    takeServerFrom(attempt.params, store.certifyCustomerMessageDic().value_or(ns::Dictionary{}));
    attempt.fromCustomer = true;
  }
  // Without any server there is nobody to ask.
  if (parsed.malformed() || attempt.params.get("ip").isNilOrNull() || attempt.params.get("ip").stringValue().empty()) {
    store.createMyDefineViewWithTitle_image(kMalformedParametersText, kFailureFace);
    return std::nullopt;
  }
  return attempt;
}

}  // namespace handover
