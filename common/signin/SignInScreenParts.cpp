#include "common/signin/SignInScreenParts.h"

#include <algorithm>

#include "common/AppServices.h"
#include "common/errors/ErrorTables.h"
#include "common/helpers/NSString+URLEncode.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/DataStoreCore.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextLayout.h"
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
constexpr const char* kSecurityDeviceAuthID = "plvrk";

ui::Color rgb255(double r, double g, double b) {
  return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1);
}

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

std::shared_ptr<ui::TextField> makeInputField(const std::string& placeholder, const ui::ImagePtr& picture,
                                              bool secure) {
  auto field = ui::TextField::create();
  field->setBackgroundColor(ui::Color::clearColor());
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setClearsOnBeginEditing(false);
  field->setPlaceholder(placeholder);
  auto left = ui::ImageView::create({0, 0, 44, 44});
  left->setContentMode(ui::ContentMode::Center);
  left->setImage(picture);
  field->setLeftView(left);
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setSecureTextEntry(secure);
  return field;
}

ui::Color idleUnderlineColor() { return ui::Color::colorWithWhite_alpha(0.9, 1); }

std::shared_ptr<ui::ImageView> makeUnderline() {
  auto line = ui::ImageView::create();
  line->setBackgroundColor(idleUnderlineColor());
  return line;
}

std::shared_ptr<ui::Button> makePlainButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundColor(ui::Color::clearColor());
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
  return button;
}

std::shared_ptr<ui::ImageView> makeLogo(const ui::ImagePtr& picture) {
  auto logo = ui::ImageView::create();
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  logo->setImage(picture);
  return logo;
}

Slogan makeSlogan() {
  Slogan slogan{ui::Label::create(), 0};
  auto& label = *slogan.label;
  label.setText(" ");
  label.setFont(ui::Font::systemFontOfSize(20));
  label.setTextAlignment(ui::TextAlignment::Center);
  label.setTextColor(rgb255(51, 51, 51));
  label.setNumberOfLines(0);
  ui::TextStyle style;
  style.font = label.font();
  slogan.height = ui::boundingRectWithSize(label.text(), {225, ui::kTextUnlimited}, style).height + 12;
  return slogan;
}

std::shared_ptr<ui::Button> makeAccountListToggle() {
  auto toggle = ui::Button::buttonWithType(ui::ButtonType::Custom);
  toggle->setImage_forState(imageNamedForScreenScale("向下"), ui::ControlState::Normal);
  toggle->setImage_forState(imageNamedForScreenScale("向上"), ui::ControlState::Selected);
  return toggle;
}

std::shared_ptr<ui::TableView> makeAccountList(const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                               const std::shared_ptr<ui::TableViewDataSource>& dataSource) {
  auto list = std::make_shared<ui::TableView>();
  list->setHidden(true);
  list->setDelegate(delegate);
  list->setDataSource(dataSource);
  list->setBackgroundColor(rgb255(243, 249, 255));
  list->setSeparatorInset({0, 0, 0, 0});
  list->setBounces(false);
  list->setTableFooterView(ui::View::create());
  return list;
}

std::shared_ptr<ui::Button> makeSignInButton(const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setEnabled(false);
  button->setBackgroundImage_forState(ui::Image::imageWithColor(PXDMainColor(), {1, 44}), ui::ControlState::Normal);
  button->layer().cornerRadius = 5;
  button->setClipsToBounds(true);
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setTitleColor_forState(ui::Color::whiteColor(), ui::ControlState::Normal);
  return button;
}

std::shared_ptr<ui::Label> makePoweredByLabel() {
  auto label = ui::Label::create();
  label->setText("Powered by Corvane");
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(rgb255(186, 186, 192));
  return label;
}

bool requiredFieldsFilled(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                          const std::function<bool(std::size_t)>& required) {
  bool filled = true;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (required(i) && fields[i]->text().empty()) filled = false;
  return filled;
}

std::shared_ptr<ui::TextField> fieldOf(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                                       const ui::TextField& field) {
  std::shared_ptr<ui::TextField> found;
  for (const auto& f : fields)
    if (f.get() == &field) found = f;
  return found;
}

void markEditedField(ui::TextField& edited, const std::vector<std::shared_ptr<ui::TextField>>& fields,
                     const std::vector<std::shared_ptr<ui::ImageView>>& lines) {
  edited.setTintColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  for (std::size_t i = 0; i < lines.size() && i < fields.size(); ++i)
    lines[i]->setBackgroundColor(fields[i].get() == &edited ? PXDMainColor() : idleUnderlineColor());
}

void resetUnderlines(const std::vector<std::shared_ptr<ui::ImageView>>& lines) {
  for (const auto& line : lines) line->setBackgroundColor(idleUnderlineColor());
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

void showAccountList(ui::View& root, const std::shared_ptr<ui::TableView>& list,
                     const std::shared_ptr<ui::TextField>& editing,
                     const std::vector<std::shared_ptr<ui::View>>& covered, bool show) {
  list->setHidden(!show);
  if (show) {
    list->reloadData();
    root.bringSubviewToFront(list);
    if (editing) editing->endEditing(true);
  }
  for (const auto& v : covered) v->setHidden(show);
}

bool pickSavedAccount(const std::vector<std::shared_ptr<Account>>& accounts, std::size_t row,
                      ui::TextField& accountField, ui::TextField& passwordField) {
  if (row >= accounts.size()) return false;
  const std::string name = accountNameOf(accounts[row]);
  if (accountField.text() != name) passwordField.setText("");
  accountField.setText(name);
  return true;
}

bool deleteSavedAccountOf(const ui::Button& deleteButton, std::vector<std::shared_ptr<Account>>& accounts,
                          const std::shared_ptr<cd::ManagedObjectContext>& context, ui::TableView& list) {
  const std::int64_t row = deleteButton.tag() - kDeleteButtonTagBase;
  if (row < 0 || static_cast<std::size_t>(row) >= accounts.size()) return false;
  deleteAccountRecord(context, accounts[static_cast<std::size_t>(row)]);
  accounts.erase(accounts.begin() + row);
  list.reloadData();
  return true;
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

bool takeUserRecord(DataStoreCore& store, const ns::Dictionary& record) {
  store.setUserMessage(record);
  store.setSPName(textOf(record, "name"));
  store.setSPAccount(textOf(record, "account"));
  const ns::Value* agreed = record.find("agreedtotermsofuse");
  return agreed && !agreed->isNilOrNull() && !agreed->boolValue();
}

void tellStoppedSignIn(DataStoreCore& store, bool toldByCheck) {
  if (!toldByCheck) store.createMyDefineViewWithTitle_image(ErrorTables::kSignInFailedText, "哭脸");
}

void continueAfterUserRecord(DataStoreCore& store, const ns::Dictionary& record,
                             const std::optional<std::string>& appID, const std::function<void()>& openDialog,
                             const std::function<void()>& complete) {
  if (appID == kSecurityDeviceAuthID) {
    if (record.get("needsecondauth").boolValue())
      openDialog();
    else
      complete();
    store.setSCustomerAuthTypeID(appID);
  } else {
    store.setSCustomerAuthTypeID(std::nullopt);
    complete();
  }
}

std::shared_ptr<ui::View> securityDialogHost(const std::shared_ptr<ui::View>& fallback) {
  if (auto services = AppServices::current())
    if (auto root = services->rootViewController()) return root->view();
  return fallback;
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
