// What both generations' password sign-in screens do alike: the fields'
// input rule, the input check, the saved-accounts list's rows, the terms of
// use page and the outside-party page's addresses. The screens keep their
// own views, texts and stores and call these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/TextInputTraits.h"

class Account;
class DataStoreCore;
namespace ui {
class Image;
using ImagePtr = std::shared_ptr<Image>;
class ImageView;
class Label;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace ui
namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd
namespace ui {
class Button;
class TableViewCell;
class TextField;
class TextView;
class View;
class ViewController;
}  // namespace ui

namespace signinscreen {

// ---- the fields
inline constexpr std::size_t kMaxInputLength = 100;
// An edit of a sign-in field: a new text longer than 100 UTF-16 units is cut
// to them (unless the edit replaces exactly one unit), written into the
// field and refused. Otherwise the platform applies it where
// platformApplies, else the field is given the new text and the edit is
// refused. Returns whether the platform may apply it.
bool applyFieldEdit(ui::TextField& field, ui::Range range, const std::string& replacement, bool platformApplies);

// Whether every field the predicate requires holds text.
bool requiredFieldsFilled(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                          const std::function<bool(std::size_t)>& required);
// The field among these that is this one; null when none is.
std::shared_ptr<ui::TextField> fieldOf(const std::vector<std::shared_ptr<ui::TextField>>& fields,
                                       const ui::TextField& field);
// The edited field gets the light cursor and its line (the one at its
// index) the main colour; the other lines turn light grey.
void markEditedField(ui::TextField& edited, const std::vector<std::shared_ptr<ui::TextField>>& fields,
                     const std::vector<std::shared_ptr<ui::ImageView>>& lines);
void resetUnderlines(const std::vector<std::shared_ptr<ui::ImageView>>& lines);

// The input check's message key for the first missing piece: account,
// password, server address, access-control port, file-service port;
// nothing when all are there.
std::optional<std::string> missingInputMessage(const std::string& account, const std::string& password,
                                               const DataStoreCore& store);

// ---- the views both screens build alike (texts come looked up; the
// screens add them to their views and connect the actions)
// An input field: clear, a clear button while editing, the picture on the
// left in a 44-point square.
std::shared_ptr<ui::TextField> makeInputField(const std::string& placeholder, const ui::ImagePtr& picture,
                                              bool secure);
// The line under a field, light grey while the field is not being edited.
ui::Color idleUnderlineColor();
std::shared_ptr<ui::ImageView> makeUnderline();
// A clear button with a black title in the 16-point system font.
std::shared_ptr<ui::Button> makePlainButton(const std::string& title);
std::shared_ptr<ui::ImageView> makeLogo(const ui::ImagePtr& picture);
// The slogan line under the logo and the height its text takes in the
// 225-point wide label.
struct Slogan {
  std::shared_ptr<ui::Label> label;
  double height = 0;
};
Slogan makeSlogan();
// The arrow beside the account field that opens the saved-accounts list.
std::shared_ptr<ui::Button> makeAccountListToggle();
// The saved-accounts list, hidden until opened.
std::shared_ptr<ui::TableView> makeAccountList(const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                               const std::shared_ptr<ui::TableViewDataSource>& dataSource);
// The sign-in button: disabled, white title on the main colour, round corners.
std::shared_ptr<ui::Button> makeSignInButton(const std::string& title);
std::shared_ptr<ui::Label> makePoweredByLabel();

// ---- the saved accounts
inline constexpr std::int64_t kDeleteButtonTagBase = 5100;
inline constexpr double kAccountRowHeight = 44;
// The accounts among the records, the most recently saved first.
std::vector<std::shared_ptr<Account>> accountsNewestFirst(
    const std::vector<std::shared_ptr<cd::ManagedObject>>& records);
std::string accountNameOf(const std::shared_ptr<Account>& account);
// A row of the list this wide: the name, and at the right edge the delete
// button tagged 5100 plus the row (its action is the screen's).
struct SavedAccountRow {
  std::shared_ptr<ui::TableViewCell> cell;
  std::shared_ptr<ui::Button> deleteButton;
};
SavedAccountRow makeSavedAccountRow(double width, const std::string& name, std::int64_t row);
// Opens or closes the list over the rows it covers; opening reloads it,
// brings it to the front and ends the editing.
void showAccountList(ui::View& root, const std::shared_ptr<ui::TableView>& list,
                     const std::shared_ptr<ui::TextField>& editing,
                     const std::vector<std::shared_ptr<ui::View>>& covered, bool show);
// Picking the saved account at row: it fills the account field and, when it
// is another account, empties the password. False for a row past the list.
bool pickSavedAccount(const std::vector<std::shared_ptr<Account>>& accounts, std::size_t row,
                      ui::TextField& accountField, ui::TextField& passwordField);
// The delete button's row: its record is deleted, the row leaves the list
// and the list reloads. False for a tag that names no row.
bool deleteSavedAccountOf(const ui::Button& deleteButton, std::vector<std::shared_ptr<Account>>& accounts,
                          const std::shared_ptr<cd::ManagedObjectContext>& context, ui::TableView& list);
// Deletes the record and saves; a failed save is not reported (the name is
// gone from the list either way).
void deleteAccountRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                         const std::shared_ptr<Account>& account);

// ---- the terms of use
// The white page over a screen of this frame: the title, the terms that
// cannot be edited (the screen is the text view's delegate) and the agree
// button across the bottom (its action is the screen's).
struct AgreementPage {
  std::shared_ptr<ui::View> page;
  std::shared_ptr<ui::TextView> terms;
  std::shared_ptr<ui::Button> agree;
};
AgreementPage makeAgreementPage(ui::Rect frame, const std::string& text,
                                const std::function<std::string(std::string_view)>& localized);

// ---- the outside-party page
// Its address, the service's kind and address and the answer's mark from
// the configuration's "thirdauth" and its "config": "authServer"; for the
// "wisedu" kinds "oauthServer" with the escaped "redirectServer" as its
// "service" unless "authServer" holds "login", and "redirectServer" as the
// service address.
struct OutsidePartyPage {
  std::optional<std::string> url, kind, service, matchURL;
};
OutsidePartyPage outsidePartyPage(const std::optional<ns::Dictionary>& OAuthInfo,
                                  const std::optional<ns::Dictionary>& thirdauthDic);

// ---- the user's record after an accepted sign-in
// The record, its name and account into the store; whether the terms of
// use still wait for the user's agreement.
bool takeUserRecord(DataStoreCore& store, const ns::Dictionary& record);
// The customer's outside-party sign-in that checks a security device too
// opens its dialog where the record asks for it, else completes; any other
// completes. The store keeps which of the two it was.
void continueAfterUserRecord(DataStoreCore& store, const ns::Dictionary& record,
                             const std::optional<std::string>& appID, const std::function<void()>& openDialog,
                             const std::function<void()>& complete);
// A sign-in that stops short of the hand-over: a request whose check ran
// has told its failure; an answer that was not what the sign-in waited for
// is told as the sign-in's failure.
void tellStoppedSignIn(DataStoreCore& store, bool toldByCheck);
// The view the security-device dialog covers: the window's root screen's.
std::shared_ptr<ui::View> securityDialogHost(const std::shared_ptr<ui::View>& fallback);

// Who presents the screen, or the navigation controller holding it; null
// for a screen at the window's root.
std::shared_ptr<ui::ViewController> presenterOf(const ui::ViewController& screen);

// The text under key; nothing when it is missing or null.
std::optional<std::string> textOf(const std::optional<ns::Dictionary>& dic, std::string_view key);

}  // namespace signinscreen
