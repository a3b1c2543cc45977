/*
 * Builds the constant error tables that the old sharing requests hand to the common error
 * handling. Each table starts from the old base or from a permission, comment or external-link
 * frame laid over it, then gains or loses code rows (code to error class) and reactions (error
 * class to what the user sees), and is named at the end. The public accessors build their tables
 * on the first call, keep them in function statics and return the same shared pointers from then
 * on. Arrays are indexed by enum value, so their order is part of the contract with the header.
 */
#include "oldgen/requests/sharing/KMSharingTables.h"

#include "common/errors/AuthorityCheckTable.h"
#include "common/errors/ErrorTables.h"
#include "common/errors/SharingTables.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/store/KMData.h"

namespace {

using C = ErrorClass;

// The upload wording also serves the template query, the owner query, the permission check and the
// owner write, so a change here shows in all of them.
constexpr const char* kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
constexpr const char* kInternalLinkFrozen = "无法执行内链共享，您的账号已被冻结";

// Create and SharedLinkProperty both word their limits from this one set. It is a function static,
// so the returned reference stays valid until the program ends.
const SharingTables::LinkTemplateTexts& templateTexts() {
  static const SharingTables::LinkTemplateTexts texts{
      .expireDays = "管理员已限制您设定的外链有效期，不允许超过%@天",
      .openCountRequired = "管理员已设置您必须限制外链打开次数",
      .openCountMost = "管理员已限制您设置的外链打开次数，不允许超过%@次"};
  return texts;
}

// Takes the table by value and moves it, so a temporary passed in is not copied. The pointee is
// const because one table is shared by every caller of an accessor.
std::shared_ptr<const ErrorTable> made(ErrorTable t) { return std::make_shared<const ErrorTable>(std::move(t)); }

// The permission, comment and internal-link codes in their fixed alerts,
// 404006 as "该文件或目录不存在", no rows for 403171, 403172 and 500001, and
// a connection failure in the one-second notice box.
ErrorTable permissionFrame() {
  // The row is adjusted before it goes into the frame. The existing reaction for a connection
  // failure is then removed ahead of adding this one, so the box is the only reaction left for
  // that class.
  ReactionRow box = ErrorTables::noticeBox(C::KMConnectionFailedException);
  box.message = TextSpec::reason(true);
  return ErrorTables::withPermissionAndLinkCodes(*KMErrorTables::base())
      .withoutReactions({C::KMConnectionFailedException})
      .withReactions({box});
}

// The owner and comment codes with the server's text in fixed alerts, and a
// missing file as "加载失败，该文件已不存在"; a server failure (500001) a
// toast, or the general alert.
ErrorTable commentFrame(bool serverFailureToast) {
  // Rows and reactions meet through the error class. Code 403143, for example, gives
  // KMRequestCommentNotOpenWhenDelete, whose alert opens with "删除失败", while 403142 gives
  // KMRequestCommentNotOpen and "加载失败". A new code needs both halves to get words of its own.
  ErrorTable t = KMErrorTables::base()
                     ->withRows({
                         ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
                         ErrorTables::row({403142}, C::KMRequestCommentNotOpen),
                         ErrorTables::row({403143}, C::KMRequestCommentNotOpenWhenDelete),
                     })
                     .withoutReactions({C::KMRequestFileNotExistException});
  // The with and without calls return a new table and leave the one they are called on as it was,
  // so the result has to be assigned back. Only the reaction goes here; the code rows are not
  // touched.
  if (!serverFailureToast) t = t.withoutReactions({C::KMRequestServerInternalErrorException});
  return t.withReactions({
      ErrorTables::alert(C::KMRequestNotHandleAuthorizationException, TextSpec::fixed("加载失败，您的访问权限不足")),
      ErrorTables::alert(C::KMRequestCommentNotOpen, TextSpec::fixed("加载失败，评论功能没有正常启用，请联系管理员")),
      ErrorTables::alert(C::KMRequestCommentNotOpenWhenDelete,
                         TextSpec::fixed("删除失败，评论功能没有正常启用，请联系管理员")),
      ErrorTables::alert(C::KMRequestFileNotExistException, TextSpec::fixed("加载失败，该文件已不存在")),
  });
}

// The external-link frame in the old words.
ErrorTable externalLink() {
  return SharingTables::externalLink(*KMErrorTables::base(),
                                     {.folderOwner = "无法开启外链分享，您没有该文件夹的所有者权限",
                                      .fileOwner = "无法开启外链分享，您没有该文件的所有者权限",
                                      .noLinkRight = "您没有外链共享权限，请联系管理员"});
}

// Every enumerator returns from its own case, so the line after the switch serves only a value
// outside the enum. With no default label, a compiler can warn when a new enumerator has no case.
ErrorTable makeMember(KMRequestMember member) {
  switch (member) {
    case KMRequestMember::InterLinkTemplate:
      return SharingTables::sharingQuery(permissionFrame(), std::string(kUploadFrozen), true,
                                         "KMGetInterLinkTemplateRequest");
    case KMRequestMember::Authority:
      return SharingTables::sharingQuery(permissionFrame(), std::nullopt, false, "KMGetAuthorityRequest");
    case KMRequestMember::VideoOLPlayPort:
      return commentFrame(false).named("KMVideoOLPlayPortRequest");
    // Unlike the comment frame, this alert for a missing file is given no fixed text.
    case KMRequestMember::VideoKMList:
      return KMErrorTables::base()
          ->withoutReactions({C::KMRequestFileNotExistException})
          .withReactions({ErrorTables::alert(C::KMRequestFileNotExistException)})
          .named("VideoKMListRequest");
  }
  return KMErrorTables::base()->named("KMBase");
}

// The starting frame decides most of a map's behaviour: Authority takes the comment frame,
// Department the permission frame, and Detail, Create and Template the external-link frame. An
// edit to externalLink() therefore reaches three maps here and the SharedLinkProperty checker as
// well.
ErrorTable makeMap(KMSharingMap map) {
  switch (map) {
    case KMSharingMap::Authority:
      return commentFrame(true).named("KMGetShareLinkAuthorityRequest");
    case KMSharingMap::Detail:
      return ErrorTables::withRealNameAlerts(externalLink(),
                                             "您未完成实名认证，无法开启外链分享，请在Web客户端进行验证",
                                             "该文档的创建者未完成实名认证，无法在其文档下开启外链分享")
          .named("KMGetSharedLinkRequest");
    case KMSharingMap::Department:
      return SharingTables::sharingQuery(permissionFrame(), std::string(kInternalLinkFrozen), true,
                                         "KMGetDepartmentInfoRequest");
    case KMSharingMap::Create:
      // The permission wording is passed in as a function of the old store, so the common rows can
      // use the old names. Codes 403013 and 404008 get flag rows here, naming the link-exists and
      // link-gone steps.
      return externalLink()
          .withRows(SharingTables::linkTemplateRows(templateTexts(), &KMData::getAccessAuthorityNoticeString_isFile))
          .withRows(SharingTables::auditorRows())
          .withRows({
              ErrorTables::row({400010}, C::KMRequestLoginInfoException,
                               TextSpec::fixed("您设置的时间已经早于服务器的当前时间，请重新设置或校对时间")),
              SharingTables::flagRow(403013, SharingTables::kLinkExistsStep),
              SharingTables::flagRow(404008, SharingTables::kLinkGoneStep),
          })
          .named("KMCreateSharedLinkRequest");
    case KMSharingMap::Template:
      // The two codes that Create turns into steps, 403013 and 404008, are quiet rows with the
      // server's message here.
      return externalLink()
          .withRows({
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
              ErrorTables::quietRow({403013, 404008}, TextSpec::serverMessage()),
          })
          .named("KMGetShareLinkTemplateRequest");
  }
  return externalLink();
}

// The permission entries' own words for the administrator's limits.
ErrorTable withInterLinkLimits(const ErrorTable& t) {
  // Both classes lose their earlier reaction before the new alerts go in; the code rows leading to
  // them stay. The day limit fills %ld from the kTimeErrorString argument, so 30 reads "不允许超过30天".
  return t.withoutReactions({C::KMRequestInterLinkSetOverMaxTimeException, C::KMRequestInterLinkSetOverMaxPermeException})
      .withReactions({
          ErrorTables::alert(C::KMRequestInterLinkSetOverMaxPermeException,
                             TextSpec::composed([](const TextInputs& in) {
                               // Composed from the answer when the text is needed, since the
                               // allowed permissions are not known when the table is built. Only
                               // the lead-in is localized. An argument of "下载" is appended in
                               // straight quotes, as 为"下载". The lambda captures nothing, so it can
                               // live as long as the table.
                               return in.localize("管理员已限制您可设定的访问权限为") + "\"" +
                                      in.answer.arguments.get(KMSharingTables::kPermErrorString).stringValue() + "\"";
                             })),
          ErrorTables::alert(C::KMRequestInterLinkSetOverMaxTimeException,
                             TextSpec::fixed("管理员已限制您设定的内链有效期，不允许超过%ld天",
                                             {KMSharingTables::kTimeErrorString}, true)),
      });
}

// The InterLinkPerm nesting reads from the inside out: permission frame, write codes, frozen
// notices, real-name alerts. The limits go on last, so their words replace whatever the inner
// layers gave those two classes.
ErrorTable makeChecker(KMSharingChecker checker) {
  switch (checker) {
    case KMSharingChecker::InterLinkPerm:
      return withInterLinkLimits(
                 ErrorTables::withRealNameAlerts(
                     ErrorTables::withFrozenNotices(SharingTables::withInternalLinkWriteCodes(permissionFrame()),
                                                    kInternalLinkFrozen, "无法执行内链共享，该文档已被冻结"),
                     "您未完成实名认证，无法执行内链共享，请在Web客户端进行验证"))
          .named("KMSetInterLinkPermRequest");
    case KMSharingChecker::OwnerInfo:
      return SharingTables::sharingQuery(permissionFrame(), std::string(kUploadFrozen), false, "KMOwnerInfoRequset");
    case KMSharingChecker::DepartmentSearch:
      return SharingTables::sharingQuery(permissionFrame(), std::string(kInternalLinkFrozen), true,
                                         "KMDepartmentSearchRequest");
    case KMSharingChecker::SharedLinkProperty:
      // Starts from the finished Create table, so any row added there is inherited here unless it
      // is taken out, as 400010 is. The new name replaces the one Create set.
      return makeMap(KMSharingMap::Create)
          .withoutCodes({400010})
          .withRows({
              ErrorTables::row({403164}, C::KMRequestUserLinkNotAuthorityException,
                               TextSpec::fixed("您没有共享个人文档权限")),
              ErrorTables::row({403165}, C::KMRequestGroupLinkNotAuthorityException,
                               TextSpec::fixed("您没有共享群组文档权限")),
              SharingTables::openCountRowOfChange(templateTexts()),
              ErrorTables::row({501002}, C::KMRequestUseInvalidAPIException,
                               TextSpec::fixed("当前服务器不支持外链配置")),
              SharingTables::markingLinkGone(ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException,
                                                              TextSpec::fixed("您的账号已被冻结"))),
              SharingTables::markingLinkGone(ErrorTables::row(
                  {403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed("该文档已被冻结"))),
          })
          .named("KMSetSharedLinkPropertyRequest");
  }
  return permissionFrame();
}

// The frozen codes in the base's words, shown by the base's alerts.
ErrorTable withUploadFrozenAlerts(const ErrorTable& t) {
  return t.withRows({
      ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed(kUploadFrozen)),
      ErrorTables::row({403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed(kUploadFrozen)),
  });
}

ErrorTable makeAuthorityCheck() {
  // The base's reactions for these three classes are removed first, so that the sign-outs that
  // also mark the disabled IP take their place.
  const std::vector<ErrorClass> refused = {C::KMRequestIPDisabled, C::KMRequestLoginAccountOnlyBoundedDevice,
                                           C::KMRequestInsufficientSystemResourcesException};
  ErrorTable t = KMErrorTables::base()->withoutReactions(refused).withReactions(ErrorTables::signOutsMarkingIPDisabled());
  return AuthorityCheckTable::withMissingEntryByPurpose(withUploadFrozenAlerts(t), false).named("KMAuthorityCheckRequest");
}

ErrorTable makeSetOwner() {
  // The two codes are dropped after all the layers are on, so they are absent whichever layer
  // brought them.
  return withUploadFrozenAlerts(SharingTables::withInternalLinkWriteCodes(permissionFrame()))
      .withoutCodes({403146, 403147})
      .named("KMSetOwnerRequest");
}

// The checker asks the answer for its "errcode" as the platform does: an
// answer that is no object, or an "errcode" that is no number, fails the
// reading and takes the general alert.
ErrorTable readingAsThePlatform(ErrorTable t) {
  // Changes its own copy before made() turns it const. Only checker() passes its tables through
  // here, so SharedLinkProperty reads strictly while the Create map it is derived from, as
  // returned by map(), does not.
  t.nonObjectAnswerFailsReading = true;
  t.unreadableErrcodeFailsReading = true;
  return t;
}

}  // namespace

// The first call builds all four tables, and the language makes that initialization happen once
// even with several threads calling. The base is thus fetched at first use and not during program
// start-up. Entries must stand in enum order: SharedLinkProperty is 3 and reads tables[3]. A new
// enumerator needs its entry at the same position, or the index picks another request's table or
// runs past the array.
std::shared_ptr<const ErrorTable> KMSharingTables::checker(KMSharingChecker checker) {
  static const std::shared_ptr<const ErrorTable> tables[] = {
      made(readingAsThePlatform(makeChecker(KMSharingChecker::InterLinkPerm))),
      made(readingAsThePlatform(makeChecker(KMSharingChecker::OwnerInfo))),
      made(readingAsThePlatform(makeChecker(KMSharingChecker::DepartmentSearch))),
      made(readingAsThePlatform(makeChecker(KMSharingChecker::SharedLinkProperty)))};
  return tables[static_cast<int>(checker)];
}

std::shared_ptr<const ErrorTable> KMSharingTables::authorityCheck() {
  static const std::shared_ptr<const ErrorTable> table = made(makeAuthorityCheck());
  return table;
}

std::shared_ptr<const ErrorTable> KMSharingTables::setOwner() {
  static const std::shared_ptr<const ErrorTable> table = made(makeSetOwner());
  return table;
}

// Indexed by KMRequestMember, so VideoOLPlayPort, with value 2, must remain the third entry.
std::shared_ptr<const ErrorTable> KMSharingTables::member(KMRequestMember member) {
  static const std::shared_ptr<const ErrorTable> tables[] = {
      made(makeMember(KMRequestMember::InterLinkTemplate)), made(makeMember(KMRequestMember::Authority)),
      made(makeMember(KMRequestMember::VideoOLPlayPort)), made(makeMember(KMRequestMember::VideoKMList))};
  return tables[static_cast<int>(member)];
}

// Indexed by KMSharingMap under the same rule: the five entries follow the enum from Authority at
// 0 to Template at 4.
std::shared_ptr<const ErrorTable> KMSharingTables::map(KMSharingMap map) {
  static const std::shared_ptr<const ErrorTable> tables[] = {
      made(makeMap(KMSharingMap::Authority)), made(makeMap(KMSharingMap::Detail)),
      made(makeMap(KMSharingMap::Department)), made(makeMap(KMSharingMap::Create)),
      made(makeMap(KMSharingMap::Template))};
  return tables[static_cast<int>(map)];
}
