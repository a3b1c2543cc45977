// The new generation's words for the sharing maps' rows
// (common/errors/SharingTables.h) and the frame of its internal-link
// permission and owner writes. Each request class adds only its own rows to
// one of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/errors/SharingTables.h"

class DocRelation;

namespace PXDSharingTables {

// The external-link frame on the new base mapping, in the new words.
ErrorTable externalLink();

// The link template's rows (403148-403151) in the new words.
std::vector<ErrcodeRow> linkTemplateRows();

inline constexpr const char* kRequestLimitArgument = SharingTables::kRequestLimitArgument;
// 403150 as a link change words it.
ErrcodeRow openCountRowOfChange();

inline std::vector<ErrcodeRow> auditorRows() { return SharingTables::auditorRows(); }

// The frame of the internal-link writes (permission entries and owners): the
// permission and link codes with the notice box, only-an-owner (403003),
// the auditors (403094, 403107) and the sharing switches (403156, 403157)
// in their own words, and the password codes (401012, 401013, 401017) left
// to the default row.
ErrorTable internalLinkWrite();

inline constexpr const char* kLinkExistsStep = SharingTables::kLinkExistsStep;
inline constexpr const char* kLinkGoneStep = SharingTables::kLinkGoneStep;
inline ErrcodeRow flagRow(std::int64_t code, const char* step) { return SharingTables::flagRow(code, step); }
inline ErrcodeRow markingLinkGone(ErrcodeRow row) { return SharingTables::markingLinkGone(std::move(row)); }

// The map of the sharing queries (owners, departments, the internal-link
// template): the common check, with the class's frozen-account text for
// the frozen account and creator (403171, 403172), shown as a notice or,
// for the owner query, as an alert of the general clause. The member column
// is keyed by class name; another name takes the upload text as a notice.
std::shared_ptr<const ErrorTable> sharingQuery(const std::string& className);

inline bool isFolder(const std::shared_ptr<DocRelation>& record) { return SharingTables::isFolder(record); }

}  // namespace PXDSharingTables
