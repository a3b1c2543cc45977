#include "common/errors/SharingTables.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"

namespace SharingTables {

namespace {

using C = ErrorClass;

// The template's value, or nothing when it has none.
const ns::Value* templateValue(const TextInputs& in, const char* key) {
  const ns::Value& v = in.answer.arguments.get(key);
  return v.isNilOrNull() ? nullptr : &v;
}

// The open count's refusal: a limit is required, or the one asked for is
// beyond the template's "allowaccesstimes".
std::string openCountText(const TextInputs& in, const LinkTemplateTexts& texts, bool limitRequired) {
  if (limitRequired) return in.localize(texts.openCountRequired);
  const ns::Value* most = templateValue(in, "allowaccesstimes");
  if (!most) return in.serverMessage;
  return fillTextPlaceholders(in.localize(texts.openCountMost), {most->stringValue()});
}

}  // namespace

ErrorTable externalLink(const ErrorTable& base, const ExternalLinkTexts& texts) {
  ErrcodeRow folder =
      ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException, TextSpec::fixed(texts.folderOwner));
  folder.entry = EntryKind::Folder;
  ErrorTable t = ErrorTables::withFrozenNotices(base, texts.frozenAccount, texts.frozenDocument)
                     .withRows({
                         folder,
                         ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException,
                                          TextSpec::fixed(texts.fileOwner)),
                         ErrorTables::row({403063}, C::KMRequestNotHandleAuthorizationException,
                                          TextSpec::fixed(texts.noLinkRight)),
                         ErrorTables::row({404006}, C::KMRequestFileNotExistException,
                                          TextSpec::fixed("该文件或目录不存在")),
                     })
                     .withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                                        C::KMRequestLoginNoticeChangeInitPasswordException,
                                        C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                        C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                        C::KMRequestFileNotExistException});
  t.removesRequestFromLiveList = false;
  return t;
}

std::vector<ErrcodeRow> linkTemplateRows(const LinkTemplateTexts& texts, AllowedPermissionText permissions) {
  TextSpec beyondPermission = TextSpec::composed([permissions](const TextInputs& in) {
    const bool isFile = !in.answer.isFolder;
    const ns::Value* allowed = templateValue(in, "allowperm");
    // Upload only, which a file cannot have.
    if (isFile && allowed && allowed->integerValue() == 4) return in.localize("您没有可配置的文件权限，请联系管理员");
    if (!allowed) return in.serverMessage;
    return fillTextPlaceholders(in.localize("管理员已限制您可设定的访问权限为\"%@\""), {permissions(*allowed, isFile)});
  });
  TextSpec openCount = TextSpec::composed([texts](const TextInputs& in) {
    const ns::Value* required = templateValue(in, "limitaccesstimes");
    return openCountText(in, texts, required && required->boolValue());
  });
  return {
      ErrorTables::row({403148}, C::KMRequestLinkVisitClassificationOutMaxClassification, std::move(beyondPermission)),
      ErrorTables::row({403149}, C::KMRequestLinkOutAdminSettedExpiredays,
                       TextSpec::fixedOrServerMessage(texts.expireDays, {"allowexpiredays"})),
      ErrorTables::row({403150}, C::KMRequestLinkOutAdminSettedOpenTimes, std::move(openCount)),
      ErrorTables::row({403151}, C::KMRequestLinkNotSetSharedPassword, TextSpec::fixed("管理员已设置您必须使用访问密码")),
  };
}

ErrcodeRow openCountRowOfChange(const LinkTemplateTexts& texts) {
  return ErrorTables::row({403150}, C::KMRequestLinkOutAdminSettedOpenTimes,
                          TextSpec::composed([texts](const TextInputs& in) {
                            const ns::Value* required = templateValue(in, "limitaccesstimes");
                            const ns::Value* asked = templateValue(in, kRequestLimitArgument);
                            return openCountText(in, texts,
                                                 required && required->boolValue() && asked &&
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

ErrorTable withInternalLinkWriteCodes(const ErrorTable& frame) {
  return frame.withRows(auditorRows())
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

ErrcodeRow flagRow(std::int64_t code, const char* step) {
  ErrcodeRow r = ErrorTables::quietRow({code}, TextSpec::serverMessage());
  r.followUps = {step};
  return r;
}

ErrcodeRow markingLinkGone(ErrcodeRow row) {
  row.followUps.push_back(kLinkGoneStep);
  return row;
}

ErrorTable sharingQuery(const ErrorTable& frame, const std::optional<std::string>& frozenText, bool frozenAsNotices,
                        const std::string& name) {
  ErrorTable t = frame;
  if (frozenText) {
    t = t.withRows({
        ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed(*frozenText)),
        ErrorTables::row({403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed(*frozenText)),
    });
  }
  t = t.withoutReactions({C::KMRequestServerAccountHaveFrozenException, C::KMRequestServerFileCreatorHaveFrozenException});
  if (frozenAsNotices) {
    t = t.withReactions({ErrorTables::notice(C::KMRequestServerAccountHaveFrozenException),
                         ErrorTables::notice(C::KMRequestServerFileCreatorHaveFrozenException)});
  }
  return t.named(name);
}

bool isFolder(const std::shared_ptr<DocRelation>& record) {
  auto detail = record ? record->docDetail() : nullptr;
  return detail && detail->dataSize().value_or(0) == -1;
}

}  // namespace SharingTables
