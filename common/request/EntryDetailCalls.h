// The calls both generations send to ask for an entry's details.
#pragma once

#include <cstdint>
#include <string>

#include "common/request/FileServiceCall.h"

namespace EntryDetailCalls {

// The thumbnail's box, in pixels.
inline constexpr int kThumbnailSide = 60;

// "/file" method "thumbnail" with {"docid", "width", "height"}.
inline FileServiceCall::Call thumbnail(const std::string& gns, std::uint64_t fileServicePort) {
  return {"/file", "thumbnail", fileServicePort,
          ns::Dictionary{{"docid", gns}, {"width", kThumbnailSide}, {"height", kThumbnailSide}}};
}
// "/entrydoc" method "getviews", without a body.
inline FileServiceCall::Call entryViews(std::uint64_t accessControlPort) {
  return {"/entrydoc", "getviews", accessControlPort, std::nullopt};
}
// Method "attribute" of the resource ("/file" or "/dir") with {"docid"}.
inline FileServiceCall::Call attribute(std::string resource, const std::string& gns, std::uint64_t fileServicePort) {
  return {std::move(resource), "attribute", fileServicePort, ns::Dictionary{{"docid", gns}}};
}

}  // namespace EntryDetailCalls
