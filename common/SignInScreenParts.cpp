#include "common/SignInScreenParts.h"

#include <algorithm>

#include "common/NSString+URLEncode.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/DataStoreCore.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/NavigationController.h"

namespace signinscreen {

namespace {

constexpr double kDeleteButtonWidth = 30;
constexpr double kTermsTop = 64;
constexpr double kTermsButtonHeight = 50;
constexpr double kTermsFontSize = 17;
constexpr double kTermsInset = 25;

}  // namespace

bool applyFieldEdit(ui::TextField& field, ui::Range range, const std::string& replacement, bool platformApplies) {
  const std::string edited = ui::textByReplacing(field.text(), range, replacement);
  if (ns::utf16Length(edited) > kMaxInputLength && range.length != 1) {
    field.setText(ns::substringWithUTF16Range(edited, 0, kMaxInputLength));
    return false;
  }
  if (platformApplies) return true;
  field.setText(edited);
  return false;
}

std::optional<std::string> missingInputMessage(const std::string& account, const std::string& password,
                                               const DataStoreCore& store) {
  if (account.empty()) return "用户名不能为空";
  if (password.empty()) return "密码不能为空";
  if (!store.sIpAddress()) return "服务器地址不能为空";
  if (store.sPortKORP() == 0) return "应用服务端口不能为空";
  if (store.sPortVLSPFORMAT() == 0) return "文件服务端口不能为空";
  return std::nullopt;
}

std::vector<std::shared_ptr<Account>> accountsNewestFirst(
    const std::vector<std::shared_ptr<cd::ManagedObject>>& records) {
  std::vector<std::shared_ptr<Account>> accounts;
  for (const auto& record : records)
    if (auto account = std::dynamic_pointer_cast<Account>(record)) accounts.push_back(account);
  std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
    return a->saveAccountTime().value_or(0) > b->saveAccountTime().value_or(0);
  });
  return accounts;
}

std::string accountNameOf(const std::shared_ptr<Account>& account) {
  return account ? account->accountName().value_or(std::string()) : std::string();
}

SavedAccountRow makeSavedAccountRow(double width, const std::string& name, std::int64_t row) {
  SavedAccountRow made;
  // At most five rows: a cell is made for each request.
  made.cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "AccountCell");
  made.cell->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(243.0 / 255, 249.0 / 255, 1, 1));

  auto label = ui::Label::create({14, 0, width - kDeleteButtonWidth - 14, kAccountRowHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(name);
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  made.cell->contentView()->addSubview(label);

  made.deleteButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  made.deleteButton->setFrame({width - kDeleteButtonWidth, 0, kDeleteButtonWidth, kAccountRowHeight});
  auto picture = imageNamedForScreenScale("clear");
  made.deleteButton->setImage_forState(picture, ui::ControlState::Normal);
  made.deleteButton->setImage_forState(picture, ui::ControlState::Selected);
  made.deleteButton->setImageEdgeInsets({15, 8, 15, 8});
  made.deleteButton->setTag(row + kDeleteButtonTagBase);
  made.cell->contentView()->addSubview(made.deleteButton);
  return made;
}

void deleteAccountRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                         const std::shared_ptr<Account>& account) {
  if (!context || !account) return;
  context->performBlockAndWait([&] {
    context->deleteObject(account);
    context->save();
  });
}

AgreementPage makeAgreementPage(ui::Rect frame, const std::string& text,
                                const std::function<std::string(std::string_view)>& localized) {
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double W = bounds.width();
  const double H = bounds.height();
  AgreementPage made;
  made.page = ui::View::create(frame);
  made.page->setBackgroundColor(ui::Color::whiteColor());

  auto title = ui::Label::create(ui::RectMake(0, 20, W, 40));
  title->setText(localized("用户协议"));
  title->setTextAlignment(ui::TextAlignment::Center);

  made.terms = ui::TextView::create(ui::RectMake(0, kTermsTop, W, H - kTermsTop - kTermsButtonHeight));
  made.terms->setFont(ui::Font::systemFontOfSize(kTermsFontSize));
  ui::TextAttributes attributes;
  attributes.font = ui::Font::systemFontOfSize(kTermsFontSize);
  made.terms->setAttributedText(ui::AttributedString(text, attributes));
  made.terms->setTextContainerInset({kTermsInset, kTermsInset, kTermsInset, kTermsInset});
  made.terms->layer().borderWidth = 1 / ui::Screen::mainScreen().scale();
  made.terms->layer().borderColor = ui::Color::blackColor();

  made.agree = ui::Button::buttonWithType(ui::ButtonType::Custom);
  made.agree->setFrame(ui::RectMake(0, H - kTermsButtonHeight, W, kTermsButtonHeight));
  made.agree->setTitle_forState(localized("同意并打开"), ui::ControlState::Normal);
  made.agree->setTitleColor_forState(ui::Color::colorWithRed_green_blue_alpha(43.0 / 255, 123.0 / 255, 240.0 / 255, 1),
                                     ui::ControlState::Normal);

  made.page->addSubview(title);
  made.page->addSubview(made.terms);
  made.page->addSubview(made.agree);
  return made;
}

std::shared_ptr<ui::ViewController> presenterOf(const ui::ViewController& screen) {
  if (auto presenting = screen.presentingViewController()) return presenting;
  auto navigation = screen.navigationController();
  return navigation ? navigation->presentingViewController() : nullptr;
}

std::optional<std::string> textOf(const std::optional<ns::Dictionary>& dic, std::string_view key) {
  if (!dic) return std::nullopt;
  const ns::Value* value = dic->find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

OutsidePartyPage outsidePartyPage(const std::optional<ns::Dictionary>& OAuthInfo,
                                  const std::optional<ns::Dictionary>& thirdauthDic) {
  OutsidePartyPage page;
  page.url = textOf(OAuthInfo, "authServer");
  page.kind = textOf(thirdauthDic, "id");
  page.matchURL = textOf(OAuthInfo, "matchUrl");
  if (page.kind == "wisedu_sync" || page.kind == "wisedu") {
    // The way back is one query value: escaped, it cannot add keys.
    if (page.url.value_or(std::string()).find("login") == std::string::npos)
      page.url = textOf(OAuthInfo, "oauthServer").value_or(std::string()) + "?service=" +
                 URLEncode(textOf(OAuthInfo, "redirectServer").value_or(std::string())).value_or(std::string());
    page.service = textOf(OAuthInfo, "redirectServer");
  }
  return page;
}

}  // namespace signinscreen
