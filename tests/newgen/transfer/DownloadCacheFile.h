// Where a download record's cache file lies on disk.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "newgen/store/PXDData.h"
#include "platform/foundation/URL.h"

// The absolute path of the record's cache file (its folder made).
inline std::string downloadCacheFileOf(const std::shared_ptr<DocDownload>& d) {
  auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(d->cachePath(), 1);
  EXPECT_TRUE(url);
  if (!url) return {};
  auto parsed = ns::URL::URLWithString(*url);
  return parsed && parsed->isFileURL() ? parsed->path() : *url;
}
