// A square of the asset grid: the item's thumbnail, for a video the dark
// strip with its duration and icon, the selection veil and checkmark, all
// drawn by the cell itself. An item whose full-resolution file is held only
// in the cloud shows a veil and a download button; the download shows its
// progress in a bar across the cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/PXDPhotoGroup.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ProgressView.h"

class PXDAssetsViewCell : public ui::CollectionViewCell {
 public:
  PXDAssetsViewCell();
  std::string className() const override { return "PXDAssetsViewCell"; }

  std::shared_ptr<PXDPhoto> photo() const { return photo_; }
  const ph::Asset& asset() const { return asset_; }
  ui::ImagePtr image() const { return image_; }
  // The asset's media type: 1 photo, 2 video.
  std::int64_t type() const { return type_; }
  // The video's duration text.
  const std::string& title() const { return title_; }
  std::shared_ptr<ui::Button> downiCloudBtn();
  std::shared_ptr<ui::View> downiCloudBackView();
  std::shared_ptr<ui::ProgressView> progressView();

  void bind(const std::shared_ptr<PXDPhoto>& photo);
  // Downloads the bound item's full-resolution file (the download button).
  void downiCloud();

  void setSelected(bool selected) override;
  void layoutSubviews() override;
  void drawContent(ui::GraphicsContext& context) const override;

 private:
  void makeSubviews();
  // The item needs its file: veil and download button, when the cell still
  // shows the tested item (main queue).
  void showNeedsDownloadFor(const std::shared_ptr<PXDPhoto>& tested);
  // The download ended or came far enough: its views go (main queue).
  void finishDownload();
  // Runs on the main queue with the cell, when it is still there.
  void onMainWithCell(std::function<void(PXDAssetsViewCell&)> step);

  std::shared_ptr<PXDPhoto> photo_;
  ph::Asset asset_;
  ui::ImagePtr image_;
  std::int64_t type_ = 0;
  std::string title_;
  std::shared_ptr<ui::Button> downiCloudBtn_;
  std::shared_ptr<ui::View> downiCloudBackView_;
  std::shared_ptr<ui::ProgressView> progressView_;
  bool subviewsMade_ = false;
};
