/*
 * Turns a listing's parameters into path, method, port and optional body, and derives the error
 * tables of the listings' checks from a generation's base table. The manager is read only for a
 * port. Tables are built by chained copies, so the base stays as it was and each step works on the
 * result of the one before. One EntryTypeCheck steers both entryTypeTable and
 * entryTypeIPFlagCodes, so a check must hand the same one to both.
 */
#include "common/request/ListingCalls.h"

#include "common/errors/ErrorTables.h"
#include "common/request/RequestManagerCore.h"

namespace ListingCalls {

using C = ErrorClass;

FileServiceCall::Call folderListing(const RequestManagerCore& manager, const std::optional<std::string>& gns) {
  // Only an absent gns takes the placeholder; an empty string is sent as it stands.
  return {"/dir", "list", manager.sPortVLSPFORMAT(),
          ns::Dictionary{{"docid", gns.value_or(kPlaceholderDocid)}, {"attr", true}}};
}

FileServiceCall::Call rootListing(const RequestManagerCore& manager) {
  return {"/entrydoc", "get", manager.sPortKORP(), std::nullopt};
}

FileServiceCall::Call entryTypeListing(const RequestManagerCore& manager, std::int64_t doctype) {
  return {"/entrydoc", "getbytype", manager.sPortKORP(),
          ns::Dictionary{{"doctype", static_cast<long long>(doctype)}}};
}

ErrorTable rootTable(const ErrorTable& base, std::vector<std::int64_t> withoutCodes,
                     bool barredClientOnlyWhileSignedIn) {
  // The list is a by-value copy, so appending leaves the caller's alone. These four go whatever
  // the flag says: {401001} becomes {401001, 401003, 401012, 401013, 401017}.
  withoutCodes.insert(withoutCodes.end(), {401003, 401012, 401013, 401017});
  if (!barredClientOnlyWhileSignedIn) return base.withoutCodes(withoutCodes);
  ErrcodeRow disabledClient = ErrorTables::row({401033}, C::KMRequestAdminHasDisabledTheClientLogin,
                                               TextSpec::fixed("管理员已禁止此类客户端登录"));
  disabledClient.rule = RaiseRule::WhileSignedIn;
  ReactionRow disabledAlert = ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin);
  disabledAlert.signOut = SignOutKind::LogoutWithoutClearCache;
  // Codes are removed before the row is added, so a 401033 in withoutCodes drops the base's row
  // and not the new one.
  return base.withoutCodes(withoutCodes).withRows({disabledClient}).withReactions({disabledAlert});
}

EntryTypeCheck plainEntryTypeCheck() {
  EntryTypeCheck v;
  v.idCardSignInClosedRow = true;
  v.setsIPFlagFirst = true;
  return v;
}

EntryTypeCheck refreshEntryTypeCheck() {
  EntryTypeCheck v;
  v.connectionFailureIsNotice = true;
  v.serverInternalErrorRow = true;
  v.fixedTextRows = true;
  return v;
}

ErrorTable entryTypeTable(const ErrorTable& base, const EntryTypeCheck& v) {
  // Both checks tell the password codes and a vanished entry by the server's
  // text, whatever the request is for.
  ErrorTable t = base.withoutReactions(
      {C::KMRequestLoginInvalidAccountPasswordException, C::KMRequestLoginNoticeChangeInvalidPasswordException,
       C::KMRequestLoginNoticeChangeNoSecurityPasswordException, C::KMRequestLoginNoticeChangeInitPasswordException,
       C::KMRequestFileNotExistException});
  if (v.fixedTextRows) {
    t = t.withoutReactions({C::KMRequestNetWorkChangedLoginAgainException, C::KMRequestInsufficientSystemResourcesException});
  } else {
    t = t.withoutCodes({401036, 403171, 403172, 404027});
  }
  if (!v.serverInternalErrorRow) t = t.withoutCodes({500001});
  // The base's row goes for both variants, and before the next step: removed afterwards, the code
  // would take the newly added row with it. The plain check thus ends with the new row, the
  // refresh check with none.
  t = t.withoutCodes({401051});
  if (v.idCardSignInClosedRow) t = t.withRows({ErrorTables::identityCardSignInClosed()});
  if (!v.connectionFailureIsNotice) t = t.withReactions({ErrorTables::nothing(C::KMConnectionFailedException)});
  t.removesRequestFromLiveList = false;
  return t;
}

std::vector<std::int64_t> entryTypeIPFlagCodes(const EntryTypeCheck& v) {
  if (!v.setsIPFlagFirst) return {};
  return {401011, 401031};
}

}  // namespace ListingCalls
