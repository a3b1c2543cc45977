/*
 * Gives the shared sharing-table builders this generation's wording and hands the finished tables
 * and rows to the request classes. The link tables and rows are built anew on each call and
 * returned by value, so a caller can extend its own copy. The query tables are made together on
 * the first sharingQuery call and are then handed out as shared const objects.
 */
#include "newgen/requests/sharing/PXDSharingTables.h"

#include "common/errors/ErrorTables.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/store/PXDData.h"

namespace PXDSharingTables {

namespace {

using C = ErrorClass;

const SharingTables::LinkTemplateTexts& templateTexts() {
  // expireDays and openCountMost each hold one %@ placeholder for the limit, while
  // openCountRequired names no number and has none.
  static const SharingTables::LinkTemplateTexts texts{
      .expireDays = "管理员已限制您设定的HTTPLink有效期，不允许超过%@天",
      .openCountRequired = "管理员已设置您必须限制HTTPLink打开次数",
      .openCountMost = "管理员已限制您设置的HTTPLink打开次数，不允许超过%@次",
  };
  return texts;
}

}  // namespace

ErrorTable externalLink() {
  return SharingTables::externalLink(*ErrorTables::base(),
                                     {.folderOwner = "无法开启HTTP共享，您没有该文件夹的所有者权限",
                                      .fileOwner = "无法开启HTTP共享，您没有该文件的所有者权限",
                                      .noLinkRight = "您没有HTTP共享权限，请联系管理员"});
}

std::vector<ErrcodeRow> linkTemplateRows() {
  return SharingTables::linkTemplateRows(templateTexts(), &PXDData::getAccessAuthorityNoticeString_isFile);
}

ErrcodeRow openCountRowOfChange() { return SharingTables::openCountRowOfChange(templateTexts()); }

ErrorTable internalLinkWrite() {
  return SharingTables::withInternalLinkWriteCodes(
      ErrorTables::permissionAndLinkWithNoticeBox()->withoutCodes({401012, 401013, 401017}));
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

// The order counts: sharingQuery falls back to the table at index 2, so a row put in front of
// PXDGetInterLinkTemplateRequest changes what unlisted class names get.
const SharingQueryMember kSharingQueryMembers[] = {
    {"PXDGetDepartmentInfoRequest", kQuerySharingFrozen, true},
    {"PXDDepartmentSearchRequest", kQuerySharingFrozen, true},
    {"PXDGetInterLinkTemplateRequest", kQueryUploadFrozen, true},
    {"PXDOwnerInfoRequset", kQueryUploadFrozen, false},
};

}  // namespace

std::shared_ptr<const ErrorTable> sharingQuery(const std::string& className) {
  static const std::vector<std::pair<std::string, std::shared_ptr<const ErrorTable>>> tables = [] {
    std::vector<std::pair<std::string, std::shared_ptr<const ErrorTable>>> made;
    for (const SharingQueryMember& m : kSharingQueryMembers)
      made.emplace_back(m.className, std::make_shared<const ErrorTable>(SharingTables::sharingQuery(
                                         *PXDMetadataCheckTables::commonCheck(), std::string(m.frozenText),
                                         m.frozenAsNotices, std::string("sharingQuery:") + m.className)));
    return made;
  }();
  // The match is exact, so a key must be spelled just as the caller passes it,
  // "PXDOwnerInfoRequset" included.
  for (const auto& [name, table] : tables)
    if (name == className) return table;
  // Index 2 is PXDGetInterLinkTemplateRequest's table, with the upload text and frozenAsNotices
  // true.
  return tables.at(2).second;
}

}  // namespace PXDSharingTables
