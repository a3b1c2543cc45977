// One album of the photo and video picker, and one item of its grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/photos/PhotoLibrary.h"

class PXDPhotoGroup : public ns::Object {
 public:
  std::string className() const override { return "PXDPhotoGroup"; }
  // The album's title as the library gives it.
  std::string groupName;
  std::uint64_t totalCount = 0;
  std::uint64_t videoCount = 0;
  std::uint64_t imageCount = 0;
  // Neither photo nor video; the album list leaves it 0.
  std::uint64_t otherCount = 0;
  ph::AssetCollection collection;
  // The album's photos and videos in the grid's order.
  ph::FetchResult<ph::Asset> fetchResult;
};

class PXDPhoto : public ns::Object {
 public:
  std::string className() const override { return "PXDPhoto"; }
  ph::Asset asset;
  // From the start of a download of the full-resolution file until it ends;
  // a cell bound to the item again starts it again.
  bool isDownLoadingiCloud = false;
};
