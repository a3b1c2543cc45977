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
#include "platform/uikit/Geometry.h"
#include "platform/uikit/TextInputTraits.h"

class Account;
class DataStoreCore;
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

// The input check's message key for the first missing piece: account,
// password, server address, access-control port, file-service port;
// nothing when all are there.
std::optional<std::string> missingInputMessage(const std::string& account, const std::string& password,
                                               const DataStoreCore& store);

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

// Who presents the screen, or the navigation controller holding it; null
// for a screen at the window's root.
std::shared_ptr<ui::ViewController> presenterOf(const ui::ViewController& screen);

// The text under key; nothing when it is missing or null.
std::optional<std::string> textOf(const std::optional<ns::Dictionary>& dic, std::string_view key);

}  // namespace signinscreen
