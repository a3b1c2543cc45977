// The album picker grid's footer: one centred line with how many photos and
// videos the album holds, in the generation's words.
#pragma once

#include <cstdint>
#include <memory>

#include "common/transfer/AssetsPickerGrid.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"

class AssetsFooterView : public ui::CollectionReusableView {
 public:
  std::shared_ptr<ui::Label> sectionLabel();
  void layoutSubviews() override;

 protected:
  void showCounts(std::int64_t photos, std::int64_t videos, const assetspicker::Localize& localize);

 private:
  std::shared_ptr<ui::Label> sectionLabel_;
};
