// The rows the sharing requests' maps of both generations are made of: the
// external-link frame on a generation's base mapping, the rows worded from
// the administrator's link template, the auditor rows, the flag rows of the
// link opening, and the frame of the sharing queries (organisation, internal
// link template, owners). Where the generations word a row differently the
// texts are parameters; the request classes add only their own rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

class DocRelation;

namespace SharingTables {

// How an external-link request words its refusals.
struct ExternalLinkTexts {
  // 403002: no owner right on the folder or on the file.
  std::string folderOwner;
  std::string fileOwner;
  // 403063: no right to share links.
  std::string noLinkRight;
  // 403171 and 403172, shown as failure notices.
  std::string frozenAccount = "您的账号已被冻结";
  std::string frozenDocument = "该文档已被冻结";
};

// The external-link frame on a base mapping: the owner refusal (403002)
// worded for a folder or a file, no link-sharing right (403063), the frozen
// account and document as failure notices, 404006 as "该文件或目录不存在",
// and no password offers or file-not-found clauses (their errors show their
// reason). The request stays on the live list.
ErrorTable externalLink(const ErrorTable& base, const ExternalLinkTexts& texts);

// How the rows worded from the link template read.
struct LinkTemplateTexts {
  // 403149: "%@" days.
  std::string expireDays;
  // 403150: a limit is required, or "%@" is the most.
  std::string openCountRequired;
  std::string openCountMost;
};

// The permission names of a link's mask ("预览/下载/上传"), from the
// generation's store.
using AllowedPermissionText = std::string (*)(const ns::Value& mask, bool isFile);

// Rows worded from the link template the check gets as its arguments
// ("allowperm", "allowexpiredays", "allowaccesstimes", "limitaccesstimes"):
// 403148 (permission beyond the limit), 403149 (validity in days), 403150
// (open count) and 403151 (access password). A value a text needs but the
// template lacks gives the server's "errmsg"; only the placeholder is filled.
std::vector<ErrcodeRow> linkTemplateRows(const LinkTemplateTexts& texts, AllowedPermissionText permissions);

// The name under which a link change hands its own open-count limit to the
// rows, beside the template's values.
inline constexpr const char* kRequestLimitArgument = "request.limittimes";
// 403150 as a link change words it: a limit is required only when the
// change asked for none (-1) while the template requires one; otherwise the
// template's maximum.
ErrcodeRow openCountRowOfChange(const LinkTemplateTexts& texts);

// No matching auditor (403094) and an auditor's classification too low
// (403107), in their own words.
std::vector<ErrcodeRow> auditorRows();

// The codes of the internal-link writes (permission entries and owners) on
// a frame: only-an-owner (403003), the auditors (403094, 403107) and the
// sharing switches (403156, 403157) in their own words.
ErrorTable withInternalLinkWriteCodes(const ErrorTable& frame);

// The steps the external-link checks hand back for their request's flags:
// the link exists already, or it does not exist (any more).
inline constexpr const char* kLinkExistsStep = "isExternalSharedExist";
inline constexpr const char* kLinkGoneStep = "isExternalSharedNotExist";
// A row that raises nothing, shows nothing and keeps the server's text,
// with a flag's step.
ErrcodeRow flagRow(std::int64_t code, const char* step);
// The row, which also sets the link-gone flag.
ErrcodeRow markingLinkGone(ErrcodeRow row);

// The map of a sharing query on its frame (a generation's check with the
// permission, comment and link codes): the frozen account and creator
// (403171, 403172) in the member's words, shown as failure notices or left
// to the general clause; without a text the frame's rows stand.
ErrorTable sharingQuery(const ErrorTable& frame, const std::optional<std::string>& frozenText, bool frozenAsNotices,
                        const std::string& name);

// The record is a folder: its size is -1. No record, or no size, is a file.
bool isFolder(const std::shared_ptr<DocRelation>& record);

}  // namespace SharingTables
