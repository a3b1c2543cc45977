// The grid's footer: how many photos and videos the group holds.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"

class KMAssetsSupplementaryView : public ui::CollectionReusableView {
 public:
  KMAssetsSupplementaryView() = default;
  std::string className() const override { return "KMAssetsSupplementaryView"; }

  std::shared_ptr<ui::Label> sectionLabel();
  void setNumberOfPhotos_numberOfVideos(std::int64_t photos, std::int64_t videos);
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> sectionLabel_;
};
