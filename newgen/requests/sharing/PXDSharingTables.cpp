#include "newgen/requests/sharing/PXDSharingTables.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/store/PXDData.h"

namespace PXDSharingTables {

namespace {

using C = ErrorClass;

// The template's value, or nothing when it has none.
const ns::Value* templateValue(const TextInputs& in, const char* key) {
  const ns::Value& v = in.answer.arguments.get(key);
  return v.isNilOrNull() ? nullptr : &v;
}

// The open count's refusal: a limit is required, or the one asked for is
// beyond the template's "allowaccesstimes".
std::string openCountText(const TextInputs& in, bool limitRequired) {
  if (limitRequired) return in.localize("管理员已设置您必须限制HTTPLink打开次数");
  const ns::Value* most = templateValue(in, "allowaccesstimes");
  if (!most) return in.serverMessage;
  return fillTextPlaceholders(in.localize("管理员已限制您设置的HTTPLink打开次数，不允许超过%@次"), {most->stringValue()});
}

}  // namespace

ErrorTable externalLink() {
  ErrorTable t =
      ErrorTables::withFrozenNotices(*ErrorTables::base(), "您的账号已被冻结", "该文档已被冻结")
          .withRows({
              [] {
                ErrcodeRow folder = ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException,
                                                     TextSpec::fixed("无法开启HTTP共享，您没有该文件夹的所有者权限"));
                folder.entry = EntryKind::Folder;
                return folder;
              }(),
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException,
                               TextSpec::fixed("无法开启HTTP共享，您没有该文件的所有者权限")),
              ErrorTables::row({403063}, C::KMRequestNotHandleAuthorizationException,
                               TextSpec::fixed("您没有HTTP共享权限，请联系管理员")),
              ErrorTables::row({404006}, C::KMRequestFileNotExistException, TextSpec::fixed("该文件或目录不存在")),
          })
          .withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                             C::KMRequestLoginNoticeChangeInitPasswordException,
                             C::KMRequestLoginNoticeChangeInvalidPasswordException,
                             C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                             C::KMRequestFileNotExistException});
  t.removesRequestFromLiveList = false;
  return t;
}

std::vector<ErrcodeRow> linkTemplateRows() {
  TextSpec beyondPermission = TextSpec::composed([](const TextInputs& in) {
    const bool isFile = !in.answer.isFolder;
    const ns::Value* allowed = templateValue(in, "allowperm");
    // Upload only, which a file cannot have.
    if (isFile && allowed && allowed->integerValue() == 4) return in.localize("您没有可配置的文件权限，请联系管理员");
    if (!allowed) return in.serverMessage;
    return fillTextPlaceholders(in.localize("管理员已限制您可设定的访问权限为\"%@\""),
                                {PXDData::getAccessAuthorityNoticeString_isFile(*allowed, isFile)});
  });
  TextSpec openCount = TextSpec::composed([](const TextInputs& in) {
    const ns::Value* required = templateValue(in, "limitaccesstimes");
    return openCountText(in, required && required->boolValue());
  });
  return {
      ErrorTables::row({403148}, C::KMRequestLinkVisitClassificationOutMaxClassification, std::move(beyondPermission)),
      ErrorTables::row({403149}, C::KMRequestLinkOutAdminSettedExpiredays,
                       TextSpec::fixedOrServerMessage("管理员已限制您设定的HTTPLink有效期，不允许超过%@天",
                                                      {"allowexpiredays"})),
      ErrorTables::row({403150}, C::KMRequestLinkOutAdminSettedOpenTimes, std::move(openCount)),
      ErrorTables::row({403151}, C::KMRequestLinkNotSetSharedPassword, TextSpec::fixed("管理员已设置您必须使用访问密码")),
  };
}

ErrcodeRow openCountRowOfChange() {
  return ErrorTables::row({403150}, C::KMRequestLinkOutAdminSettedOpenTimes,
                          TextSpec::composed([](const TextInputs& in) {
                            const ns::Value* required = templateValue(in, "limitaccesstimes");
                            const ns::Value* asked = templateValue(in, kRequestLimitArgument);
                            return openCountText(in, required && required->boolValue() && asked &&
                                                         asked->integerValue() == -1);
                          }));
}

std::vector<ErrcodeRow> auditorRows() {
  return {
      ErrorTables::row({403094}, C::KMRequestLinkNotMatchAuditor,
                       TextSpec::fixed("当前无匹配的审核员，本次操作无法生效，请联系管理员")),
      ErrorTables::row({403107}, C::KMRequestLinkAuditorNotClassification,
                       TextSpec::fixed("当前审核员密级不足，本次操作无法生效，请联系管理员")),
  };
}

ErrorTable internalLinkWrite() {
  return ErrorTables::permissionAndLinkWithNoticeBox()
      ->withoutCodes({401012, 401013, 401017})
      .withRows(auditorRows())
      .withRows({
          ErrorTables::row({403003}, C::KMRequestOnlyOwnerHasAuthorityException),
          ErrorTables::row({403156}, C::KMRequestNotOpenShareMyDocumentException),
          ErrorTables::row({403157}, C::KMRequestNotOpenShareGroupDocumentException),
      })
      .withReactions({
          ErrorTables::alert(C::KMRequestOnlyOwnerHasAuthorityException,
                             TextSpec::fixed("无法执行权限配置，您没有该文件或文件夹的所有者权限")),
          ErrorTables::alert(C::KMRequestNotOpenShareMyDocumentException,
                             TextSpec::fixed("您没有共享个人文档权限，无法进行权限配置")),
          ErrorTables::alert(C::KMRequestNotOpenShareGroupDocumentException,
                             TextSpec::fixed("您没有共享群组文档权限，无法进行权限配置")),
      });
}

namespace {

struct SharingQueryMember {
  const char* className;
  const char* frozenText;
  // The frozen codes have clauses of their own (notices); otherwise they
  // reach the general clause.
  bool frozenAsNotices;
};

constexpr const char* kQuerySharingFrozen = "无法执行共享，您的账号已被冻结";
constexpr const char* kQueryUploadFrozen = "无法执行上传操作，您的账号已被冻结";

const SharingQueryMember kSharingQueryMembers[] = {
    {"PXDGetDepartmentInfoRequest", kQuerySharingFrozen, true},
    {"PXDDepartmentSearchRequest", kQuerySharingFrozen, true},
    {"PXDGetInterLinkTemplateRequest", kQueryUploadFrozen, true},
    {"PXDOwnerInfoRequset", kQueryUploadFrozen, false},
};

std::shared_ptr<const ErrorTable> makeSharingQuery(const SharingQueryMember& member) {
  ErrorTable t = PXDMetadataCheckTables::commonCheck()->withRows({
      ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed(member.frozenText)),
      ErrorTables::row({403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed(member.frozenText)),
  });
  if (!member.frozenAsNotices) {
    t = t.withoutReactions({C::KMRequestServerAccountHaveFrozenException, C::KMRequestServerFileCreatorHaveFrozenException});
  }
  return std::make_shared<const ErrorTable>(t.named(std::string("sharingQuery:") + member.className));
}

}  // namespace

std::shared_ptr<const ErrorTable> sharingQuery(const std::string& className) {
  static const std::vector<std::pair<std::string, std::shared_ptr<const ErrorTable>>> tables = [] {
    std::vector<std::pair<std::string, std::shared_ptr<const ErrorTable>>> made;
    for (const SharingQueryMember& m : kSharingQueryMembers) made.emplace_back(m.className, makeSharingQuery(m));
    return made;
  }();
  for (const auto& [name, table] : tables)
    if (name == className) return table;
  return tables.at(2).second;
}

ErrcodeRow flagRow(std::int64_t code, const char* step) {
  ErrcodeRow r = ErrorTables::quietRow({code}, TextSpec::serverMessage());
  r.followUps = {step};
  return r;
}

ErrcodeRow markingLinkGone(ErrcodeRow row) {
  row.followUps.push_back(kLinkGoneStep);
  return row;
}

bool isFolder(const std::shared_ptr<DocRelation>& record) {
  auto detail = record ? record->docDetail() : nullptr;
  return detail && detail->dataSize().value_or(0) == -1;
}

}  // namespace PXDSharingTables
