// The pieces the sharing requests' checks are made of: the external-link
// frame, the rows worded from the administrator's link template, and the
// frame of the internal-link permission and owner writes. Each request class
// adds only its own rows to one of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

class DocRelation;

namespace PXDSharingTables {

// The base mapping as the external-link requests have it: no owner right
// (403002, worded for a folder or a file), no link-sharing right (403063),
// the frozen account and document (403171, 403172) in their own words as
// failure notices, 404006 as "该文件或目录不存在", and no password offers or
// file-not-found clauses (their errors show their reason). The request stays
// on the live list.
ErrorTable externalLink();

// Rows worded from the link template the check gets as its arguments
// ("allowperm", "allowexpiredays", "allowaccesstimes", "limitaccesstimes"):
// 403148 (permission beyond the limit), 403149 (validity in days), 403150
// (open count) and 403151 (access password). A value a text needs but the
// template lacks gives the server's "errmsg".
std::vector<ErrcodeRow> linkTemplateRows();

// The name under which a link change hands its own open-count limit to
// the rows, beside the template's values.
inline constexpr const char* kRequestLimitArgument = "request.limittimes";
// 403150 as a link change words it: a limit is required only when the
// change asked for none (-1) while the template requires one; otherwise
// the template's maximum.
ErrcodeRow openCountRowOfChange();

// No matching auditor (403094) and an auditor's classification too low
// (403107), in their own words.
std::vector<ErrcodeRow> auditorRows();

// The frame of the internal-link writes (permission entries and owners): the
// permission and link codes with the notice box, only-an-owner (403003),
// the auditors (403094, 403107) and the sharing switches (403156, 403157)
// in their own words, and the password codes (401012, 401013, 401017) left
// to the default row.
ErrorTable internalLinkWrite();

// The steps the external-link checks hand back for their request's flags:
// the link exists already, or it does not exist (any more).
inline constexpr const char* kLinkExistsStep = "isExternalSharedExist";
inline constexpr const char* kLinkGoneStep = "isExternalSharedNotExist";
// A row that raises nothing, shows nothing and keeps the server's text,
// with a flag's step.
ErrcodeRow flagRow(std::int64_t code, const char* step);
// The row, which also sets the link-gone flag.
ErrcodeRow markingLinkGone(ErrcodeRow row);

// The map of the sharing queries (owners, departments, the internal-link
// template): the common check, with the class's frozen-account text for
// the frozen account and creator (403171, 403172), shown as a notice or,
// for the owner query, as an alert of the general clause. The member column
// is keyed by class name; another name takes the upload text as a notice.
std::shared_ptr<const ErrorTable> sharingQuery(const std::string& className);

// The record is a folder: its size is -1. No record, or no size, is a file.
bool isFolder(const std::shared_ptr<DocRelation>& record);

}  // namespace PXDSharingTables
