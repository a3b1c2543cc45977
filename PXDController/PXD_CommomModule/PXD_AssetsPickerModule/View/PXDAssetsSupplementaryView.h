// The grid's footer: how many photos and videos the album holds.
#pragma once

#include <cstdint>
#include <memory>

#include "common/transfer/AssetsFooterView.h"

class PXDAssetsSupplementaryView : public AssetsFooterView {
 public:
  PXDAssetsSupplementaryView() = default;
  std::string className() const override { return "PXDAssetsSupplementaryView"; }

  // The third count is not shown.
  void setNumberOfPhotos_numberOfVideos_numberOfOthers(std::int64_t photos, std::int64_t videos, std::int64_t others);
};
