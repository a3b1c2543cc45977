/*
 * Builds the error tables of the recycle-bin and favourite checks by chaining differences onto
 * shared ones: rows and clauses are taken out, others put in, and the result is named. Each step
 * works on the result of the one before, so a clause must be removed before its replacement is
 * added. Each public table is built once, in a function-local static on the first call, and the
 * same const object is handed out afterwards. The permanent deletion and the restore share the
 * frame made by oneByOne, and favouriteAdd builds on favourites.
 */
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

#include "common/errors/ErrorTables.h"

namespace {

// Codes whose base rows some tables take out. The sets differ: entryFirstLoad and refresh drop
// only kIdentityCardClosed, while entryRefresh, firstLoad and oneByOne drop the other three.
constexpr std::int64_t kFrozenAccount = 403171;
constexpr std::int64_t kFrozenDocument = 403172;
constexpr std::int64_t kServerInternal = 500001;
constexpr std::int64_t kIdentityCardClosed = 401051;

// Returns a reference to one static vector, so begin() and end() from two separate calls belong
// together, as the insert in oneByOne needs.
const std::vector<ErrorClass>& passwordOfferClasses() {
  static const std::vector<ErrorClass> classes = {ErrorClass::KMRequestLoginNoticeChangeInitPasswordException,
                                                  ErrorClass::KMRequestLoginNoticeChangeInvalidPasswordException,
                                                  ErrorClass::KMRequestLoginNoticeChangeNoSecurityPasswordException};
  return classes;
}

// The password notices without their prompt: the general clause shows the
// server's text.
ErrorTable withoutPasswordPrompts(const ErrorTable& table) { return table.withoutReactions(passwordOfferClasses()); }

// Works on its own copy of the row and replaces its whole follow-up list, so a row ends with
// exactly this one.
ReactionRow followedBy(ReactionRow row, const char* followUp) {
  row.followUps = {followUp};
  return row;
}

// A code told for a folder and for a file in texts filled with the entry's
// name.
std::vector<ErrcodeRow> byEntryKind(std::int64_t code, ErrorClass raised, const char* folderText,
                                    const char* fileText) {
  // Both rows carry the same code and class and differ in kind and text. For 403015 and an entry
  // named "A", the folder row reads 文件夹"A"不存在 and the file row 文件"A"不存在.
  ErrcodeRow folder =
      ErrorTables::row({code}, raised, TextSpec::fixed(folderText, {PXDRecycleCheckTables::kDocNameArgument}));
  folder.entry = EntryKind::Folder;
  ErrcodeRow file =
      ErrorTables::row({code}, raised, TextSpec::fixed(fileText, {PXDRecycleCheckTables::kDocNameArgument}));
  return {folder, file};
}

// The permanent deletion's and the restore's frame: the entry's own texts
// for a missing entry (403015) and one that is gone (404006), toasts for
// the transfer failure, those two and every class without a clause of its
// own, each followed by the call that goes on with the next entry; the
// sign-in, account, device, address and resource clauses as the base has
// them, without it.
ErrorTable oneByOne(const char* next, const char* goneFolder, const char* goneFile) {
  std::vector<ErrcodeRow> rows = byEntryKind(403015, ErrorClass::KMRequestFileInvalidTypeNotRightException,
                                             "文件夹\"%@\"不存在", "文件\"%@\"不存在");
  // The loop keeps the returned vector alive until it ends, so its rows can be moved out.
  // Afterwards there are four rows: a folder and a file one for each of 403015 and 404006.
  for (ErrcodeRow& r : byEntryKind(404006, ErrorClass::KMRequestFileNotExistException, goneFolder, goneFile))
    rows.push_back(std::move(r));
  // Base clauses that would tell a failure without the follow-up. Two of them, the failed
  // connection and the missing entry, come back below with it; the others stay out and fall to the
  // clause for other exceptions, which carries it too. A class left off this list keeps its base
  // clause and does not go on with the next entry.
  std::vector<ErrorClass> ownClauses = {ErrorClass::KMRequestLoginInvalidAccountPasswordException,
                                        ErrorClass::KMChangeNewPasswordException,
                                        ErrorClass::KMConnectionFailedException,
                                        ErrorClass::KMConnectionStatusCodeException,
                                        ErrorClass::KMRequestProductionException,
                                        ErrorClass::KMRequestFileNotExistException,
                                        ErrorClass::KMRequestServerInternalErrorException};
  ownClauses.insert(ownClauses.end(), passwordOfferClasses().begin(), passwordOfferClasses().end());
  return ErrorTables::base()
      ->withoutCodes({kFrozenAccount, kFrozenDocument, kServerInternal})
      .withRows(std::move(rows))
      .withoutReactions(ownClauses)
      .withReactions({followedBy(ErrorTables::notice(ErrorClass::KMConnectionFailedException), next),
                      followedBy(ErrorTables::notice(ErrorClass::KMRequestFileNotExistException), next),
                      followedBy(ErrorTables::notice(ErrorClass::KMRequestFileInvalidTypeNotRightException), next)})
      .withOtherException(followedBy(ErrorTables::notice(ErrorClass::KMRequestLoginInfoException), next));
}

// Narrows a clause to the outcomes that meet the condition; the rest need a clause of their own.
ReactionRow onlyFor(ReactionRow row, ReactionCondition condition) {
  row.when = std::move(condition);
  return row;
}

// Gives the finished table shared, const ownership, so callers hold one object they cannot change
// through the pointer.
std::shared_ptr<const ErrorTable> recycleTable(ErrorTable table) {
  return std::make_shared<const ErrorTable>(std::move(table));
}

}  // namespace

std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::entryFirstLoad() {
  // No clause for the password notices and a missing entry: their errors
  // show their reason; the identity-card code takes the default row.
  static const auto table =
      recycleTable(withoutPasswordPrompts(*ErrorTables::base())
                       .withoutReactions({ErrorClass::KMRequestLoginInvalidAccountPasswordException,
                                          ErrorClass::KMRequestFileNotExistException})
                       .withoutCodes({kIdentityCardClosed})
                       .withReactions({ErrorTables::nothing(ErrorClass::KMConnectionFailedException)})
                       .named("recycle entries"));
  return table;
}

// Differs from entryFirstLoad in three ways: the server-internal clause goes as well, other codes
// lose their rows, and a failed connection keeps the base's clause instead of showing nothing.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::entryRefresh() {
  static const auto table =
      recycleTable(withoutPasswordPrompts(*ErrorTables::base())
                       .withoutReactions({ErrorClass::KMRequestLoginInvalidAccountPasswordException,
                                          ErrorClass::KMRequestFileNotExistException,
                                          ErrorClass::KMRequestServerInternalErrorException})
                       .withoutCodes({kFrozenAccount, kFrozenDocument, kServerInternal})
                       .named("recycle entries refresh"));
  return table;
}

// Unlike the entry checks, it keeps the base's clauses for an invalid account password and a
// missing entry. A failed connection shows nothing.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::firstLoad() {
  static const auto table =
      recycleTable(withoutPasswordPrompts(*ErrorTables::base())
                       .withoutCodes({kFrozenAccount, kFrozenDocument, kServerInternal})
                       .withReactions({ErrorTables::nothing(ErrorClass::KMConnectionFailedException)})
                       .named("recycle first load"));
  return table;
}

// The counterpart of firstLoad in its codes: 401051 loses its row, while 403171, 403172 and 500001
// are left as the base has them. A failed connection keeps the base's clause.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::refresh() {
  static const auto table = recycleTable(
      withoutPasswordPrompts(*ErrorTables::base()).withoutCodes({kIdentityCardClosed}).named("recycle refresh"));
  return table;
}

// The two texts are for 404006 only: a file "A" that is gone reads 文件"A"已不存在，无法永久删除, while 403015
// takes the frame's shorter text.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::permanentDeletion() {
  static const auto table =
      recycleTable(oneByOne(kDeleteNext, "文件夹\"%@\"已不存在，无法永久删除", "文件\"%@\"已不存在，无法永久删除")
                       .named("recycle permanent deletion"));
  return table;
}

// The conflict code 403039 gets a class of its own whose follow-up is kSameNameConflict, not
// kRestoreNext, so this clause does not itself ask for the next entry.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::restore() {
  // A name conflict shows nothing: the request settles it.
  static const auto table = recycleTable(
      oneByOne(kRestoreNext, "文件夹\"%@\"已不存在，无法还原", "文件\"%@\"已不存在，无法还原")
          .withRows({ErrorTables::row({403039}, ErrorClass::KMRequestSameNameException)})
          .withReactions({followedBy(ErrorTables::nothing(ErrorClass::KMRequestSameNameException), kSameNameConflict)})
          .named("recycle restore"));
  return table;
}

// Starts from the permission-and-link table, not from the base the recycle checks use. Dropping
// the three codes takes the place of withoutPasswordPrompts here, and favouriteAdd inherits it.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::favourites() {
  static const auto table = recycleTable(
      ErrorTables::permissionAndLinkWithNoticeBox()->withoutCodes({401012, 401013, 401017}).named("favourites"));
  return table;
}

// The file clauses carry no condition, so they would fit a folder too; the folder clause stands
// ahead of each. Only the refused right's texts take the name, the missing entry's are fixed. The
// copy leaves the favourites' own table unchanged.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::favouriteAdd() {
  // The refused right and the missing entry in the add's own words, as
  // toasts; the server's text stays the request's message.
  static const auto table = recycleTable(
      favourites()
          ->withReactions({
              onlyFor(ErrorTables::notice(
                          ErrorClass::KMRequestNotHandleAuthorizationException,
                          TextSpec::fixed("无法执行添加常用操作，您对文件夹“%@”没有显示权限", {kNameArgument})),
                      ReactionCondition::folder()),
              ErrorTables::notice(ErrorClass::KMRequestNotHandleAuthorizationException,
                                  TextSpec::fixed("无法执行添加常用操作，您对文件“%@”没有显示权限", {kNameArgument})),
              onlyFor(ErrorTables::notice(ErrorClass::KMRequestFileNotExistException,
                                          TextSpec::fixed("无法执行添加常用操作，该文件夹已不存在")),
                      ReactionCondition::folder()),
              ErrorTables::notice(ErrorClass::KMRequestFileNotExistException,
                                  TextSpec::fixed("无法执行添加常用操作，该文件已不存在")),
          })
          .named("favourite add"));
  return table;
}

// The first text speaks of the frozen account, the second of the frozen document. Both are plain
// strings, so swapping them would compile and tell the wrong reason.
std::shared_ptr<const ErrorTable> PXDRecycleCheckTables::suggestedName() {
  static const auto table =
      recycleTable(ErrorTables::withFrozenNotices(withoutPasswordPrompts(*ErrorTables::base()),
                                                  "新建文件夹失败，您的账号已被冻结", "新建文件夹失败，该文档已被冻结")
                       .named("recycle suggested name"));
  return table;
}
