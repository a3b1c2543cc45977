// The grid's footer: how many photos and videos the album holds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"

class PXDAssetsSupplementaryView : public ui::CollectionReusableView {
 public:
  PXDAssetsSupplementaryView() = default;
  std::string className() const override { return "PXDAssetsSupplementaryView"; }

  std::shared_ptr<ui::Label> sectionLabel();
  // The third count is not shown.
  void setNumberOfPhotos_numberOfVideos_numberOfOthers(std::int64_t photos, std::int64_t videos, std::int64_t others);
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> sectionLabel_;
};
