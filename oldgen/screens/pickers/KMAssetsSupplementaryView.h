// The grid's footer: how many photos and videos the group holds.
#pragma once

#include <cstdint>
#include <memory>

#include "common/transfer/AssetsFooterView.h"

class KMAssetsSupplementaryView : public AssetsFooterView {
 public:
  KMAssetsSupplementaryView() = default;
  std::string className() const override { return "KMAssetsSupplementaryView"; }

  void setNumberOfPhotos_numberOfVideos(std::int64_t photos, std::int64_t videos);
};
