// The error map of the picture viewer's large rendition on the one engine:
// the base mapping with the codes a rendition knows, what it keeps quiet
// about, and its own texts. The record's own states (the document is gone,
// the server cannot make a rendition) are follow-ups the request carries
// out on its preview record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

namespace PreviewErrors {

// Follow-ups of the rows: the preview record's status becomes 4 (the
// document no longer exists) or 5 (the server cannot make the rendition).
inline constexpr const char* kDocumentGone = "previewDocumentGone";
inline constexpr const char* kNoRendition = "previewNoRendition";

// The argument that names the document in the watermark text.
inline constexpr const char* kDocNameArgument = "docName";

std::shared_ptr<const ErrorTable> table();
// The old generation's: the old base with the codes a rendition knows; the
// password codes offer the change of password, a code without a row is the
// server's text as an alert.
std::shared_ptr<const ErrorTable> oldGenerationTable();

// The preview record status a follow-up sets; nothing for other follow-ups.
std::optional<std::int64_t> statusOfFollowUps(const std::vector<std::string>& followUps);

}  // namespace PreviewErrors
