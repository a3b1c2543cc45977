/*
 * Shows one library item as a grid square and fetches its full-resolution file on demand. Binding
 * resets the cell, asks for a thumbnail and then tests whether the original is on the device; if
 * it is not, the veil and the download button appear. The button, or a later bind of an item still
 * flagged as downloading, starts the download and swaps the button for the progress bar. Photos,
 * high-frame-rate videos and other videos take separate library calls in both the test and the
 * download. Cells are reused, so callbacks hold the cell weakly and the download steps check which
 * item it shows.
 */
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsGroupViewCell.h"
#include "common/helpers/NSDate+TimeInterval.h"
#include "common/transfer/AssetsPickerCellDrawing.h"
#include "common/transfer/AssetsPickerRules.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextLayout.h"

namespace {

// Exactly the high-frame-rate subtype; further bits make it another video.
bool assetsCellIsHighFrameRate(const ph::Asset& asset) {
  return asset.mediaType == ph::AssetMediaType::Video && asset.mediaSubtypes == ph::subtype::videoHighFrameRate;
}

// The first resource of type Video is taken; an asset without one gives nullopt, on which both
// callers stop.
std::optional<ph::AssetResource> assetsCellVideoResource(const ph::Asset& asset) {
  for (const ph::AssetResource& r : ph::AssetResourceManager::assetResourcesForAsset(asset))
    if (r.type == ph::AssetResourceType::Video) return r;
  return std::nullopt;
}

// A missing asset, an empty path, a size that cannot be read and a file of zero bytes all count as
// no file on the device.
bool assetsCellFileHasBytes(const std::shared_ptr<ph::URLAsset>& avAsset) {
  if (!avAsset || avAsset->path().empty()) return false;
  auto size = ns::File::size(avAsset->path());
  return size && *size > 0;
}

}  // namespace

PXDAssetsViewCell::PXDAssetsViewCell() { setOpaque(true); }

// Called from bind, layoutSubviews and downiCloud, whichever comes first; the flag keeps a later
// call from adding the views again. The order sets the stacking: veil at the back, then the
// button, with the bar in front.
void PXDAssetsViewCell::makeSubviews() {
  if (subviewsMade_) return;
  subviewsMade_ = true;
  addSubview(downiCloudBackView());
  addSubview(downiCloudBtn());
  addSubview(progressView());
}

// Made on the first call, so the accessor also works before the cell was bound or laid out. The
// view starts hidden and gets its lasting frame in layoutSubviews; the button and the bar below
// follow the same pattern.
std::shared_ptr<ui::View> PXDAssetsViewCell::downiCloudBackView() {
  if (!downiCloudBackView_) {
    downiCloudBackView_ = ui::View::create(bounds());
    downiCloudBackView_->setBackgroundColor(ui::Color(1, 1, 1, 0.5));
    downiCloudBackView_->setHidden(true);
  }
  return downiCloudBackView_;
}

std::shared_ptr<ui::Button> PXDAssetsViewCell::downiCloudBtn() {
  if (!downiCloudBtn_) {
    downiCloudBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    downiCloudBtn_->setBackgroundColor(ui::Color(0, 0, 0, 0));
    downiCloudBtn_->setImage_forState(imageNamedForScreenScale("没有下载"), ui::ControlState::Normal);
    downiCloudBtn_->setImageEdgeInsets({2.5, 2.5, 2.5, 2.5});
    downiCloudBtn_->setAccessibilityIdentifier("没有下载");
    if (auto self = sharedAs<PXDAssetsViewCell>())
      downiCloudBtn_->addTarget_action_forControlEvents(self, &PXDAssetsViewCell::downiCloud,
                                                        ui::ControlEvents::TouchUpInside, "downiCloud");
    downiCloudBtn_->setHidden(true);
  }
  return downiCloudBtn_;
}

std::shared_ptr<ui::ProgressView> PXDAssetsViewCell::progressView() {
  if (!progressView_) {
    progressView_ = ui::ProgressView::create(ui::ProgressViewStyle::Default);
    progressView_->layer().cornerRadius = 4;
    progressView_->layer().masksToBounds = true;
    progressView_->setBackgroundColor(ui::Color(0, 0, 0, 0));
    progressView_->setTintColor(pxdscreen::rgb(2, 167, 17));
    progressView_->setProgress(0);
    progressView_->setUserInteractionEnabled(false);
    progressView_->setHidden(true);
  }
  return progressView_;
}

void PXDAssetsViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  makeSubviews();
  const ui::Rect b = bounds();
  downiCloudBackView_->setFrame(b);
  // Centres a button of 25 points: in a cell 78 points wide its left edge lies at (78 - 25) / 2 =
  // 26.5.
  downiCloudBtn_->setFrame({{(b.size.width - 25) / 2, (b.size.height - 25) / 2}, {25, 25}});
  // The transform is cleared before the frame is set, because a view's frame is not meaningful
  // under a scale. The second transform then stretches the bar threefold in height about its
  // centre, from 8 points to 24.
  progressView_->setTransform(ui::AffineTransform{});
  progressView_->setFrame({{10, (b.size.height - 8) / 2}, {b.size.width - 20, 8}});
  progressView_->setTransform(ui::AffineTransform{1, 0, 0, 3, 0, 0});
}

// The step waits in the main queue with a weak pointer, so it does not keep a discarded cell
// alive.
void PXDAssetsViewCell::onMainWithCell(std::function<void(PXDAssetsViewCell&)> step) {
  std::weak_ptr<PXDAssetsViewCell> weak = sharedAs<PXDAssetsViewCell>();
  ns::DispatchQueue::main()->async([weak, step = std::move(step)] {
    if (auto cell = weak.lock()) step(*cell);
  });
}

// Everything left over from the item shown before is reset first, and only then does the
// asynchronous work start. A null photo ends after the reset, with an empty asset and no requests.
void PXDAssetsViewCell::bind(const std::shared_ptr<PXDPhoto>& photo) {
  makeSubviews();
  photo_ = photo;
  asset_ = photo ? photo->asset : ph::Asset{};
  progressView_->setHidden(true);
  downiCloudBtn_->setHidden(true);
  downiCloudBackView_->setHidden(true);
  image_ = nullptr;
  title_ = timeDescriptionOfTimeInterval(asset_.duration);
  type_ = static_cast<std::int64_t>(asset_.mediaType);
  const assetspicker::ItemLabelParts label = assetspicker::itemLabelParts(
      asset_.mediaType == ph::AssetMediaType::Video, asset_.pixelWidth, asset_.pixelHeight, asset_.creationDate);
  setAccessibilityLabel(pxdscreen::localized(label.kindKey) + ", " + pxdscreen::localized(label.shapeKey) + ", " +
                        label.dateText);
  setNeedsDisplay();
  if (!photo) return;

  std::weak_ptr<PXDAssetsViewCell> weak = sharedAs<PXDAssetsViewCell>();
  ph::ImageRequestOptions thumbnail;
  thumbnail.deliveryMode = ph::ImageRequestDeliveryMode::Opportunistic;
  thumbnail.resizeMode = ph::ImageRequestResizeMode::Exact;
  ph::ImageManager::defaultManager()->requestImageForAsset_targetSize_contentMode_options_resultHandler(
      asset_, {200, 200}, ph::ImageContentMode::AspectFill, &thumbnail,
      [weak](ui::ImagePtr result, const ph::ImageResultInfo& info) {
        // Rough, cancelled and failed results are passed over, so the cell keeps an empty image
        // until the final thumbnail comes.
        if (info.cancelled || info.error || info.degraded) return;
        auto cell = weak.lock();
        if (!cell) return;
        cell->image_ = PXDAssetsPickerImageOfHeight(result, 78);
        cell->setNeedsDisplay();
      });

  // The item was already downloading when it scrolled out of view. Asking again ties the progress
  // to this cell and shows the bar; the local test below could only bring the button back.
  if (photo->isDownLoadingiCloud) {
    downiCloud();
    return;
  }
  // Whether the full-resolution file is on the device; these requests never
  // use the network.
  const std::shared_ptr<PXDPhoto> tested = photo;
  if (asset_.mediaType == ph::AssetMediaType::Image) {
    ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
        asset_, nullptr, [weak, tested](std::optional<ns::Data> data, const ph::ImageResultInfo&) {
          if (data) return;
          ns::Log("需要下载原图");
          if (auto cell = weak.lock()) cell->showNeedsDownloadFor(tested);
        });
  } else if (assetsCellIsHighFrameRate(asset_)) {
    auto resource = assetsCellVideoResource(asset_);
    if (!resource) return;
    // The count is shared by the two handlers and outlives this call. It is atomic, so it holds
    // whichever threads they run on.
    auto total = std::make_shared<std::atomic<long long>>(0);
    ph::AssetResourceManager::defaultManager()
        ->requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
            *resource, nullptr, [total](const ns::Data& chunk) { *total += static_cast<long long>(chunk.size()); },
            [weak, tested, total](ns::ErrorPtr error) {
              if (error) return;
              ns::Log("视频内存：" + std::to_string(total->load()));
              if (*total != 0) return;
              ns::Log("需要下载原视频");
              if (auto cell = weak.lock()) cell->showNeedsDownloadFor(tested);
            });
  } else {
    ph::ImageManager::defaultManager()->requestAVAssetForVideo_options_resultHandler(
        asset_, nullptr, [weak, tested](std::shared_ptr<ph::URLAsset> avAsset, const ph::ImageResultInfo&) {
          if (assetsCellFileHasBytes(avAsset)) return;
          ns::Log("需要下载原视频");
          if (auto cell = weak.lock()) cell->showNeedsDownloadFor(tested);
        });
  }
}

void PXDAssetsViewCell::showNeedsDownloadFor(const std::shared_ptr<PXDPhoto>& tested) {
  onMainWithCell([tested](PXDAssetsViewCell& cell) {
    // The match is by the asset's identifier, not by the photo object, so a cell bound meanwhile
    // to another PXDPhoto of the same asset still gets its button.
    if (!cell.photo_ || cell.photo_->asset.localIdentifier != tested->asset.localIdentifier) return;
    cell.downiCloudBackView_->setHidden(false);
    cell.downiCloudBtn_->setHidden(false);
    cell.setNeedsDisplay();
  });
}

// Clears the flag of whatever photo is bound now, so the caller must first make sure that this is
// the item whose download ended, as finishOnMain does through shownCell.
void PXDAssetsViewCell::finishDownload() {
  progressView_->setHidden(true);
  downiCloudBackView_->setHidden(true);
  downiCloudBtn_->setHidden(true);
  if (photo_) photo_->isDownLoadingiCloud = false;
}

void PXDAssetsViewCell::downiCloud() {
  makeSubviews();
  if (!photo_) return;
  // The flag lives in the photo and not in the cell, so it survives reuse and tells the next bind
  // of this item to show the bar again.
  photo_->isDownLoadingiCloud = true;
  downiCloudBtn_->setHidden(true);
  downiCloudBackView_->setHidden(false);
  progressView_->setProgress(0);
  progressView_->setHidden(false);

  // A reused cell may show another item when a callback runs: the item
  // that started the download ends it, its views only while it is shown.
  const std::shared_ptr<PXDPhoto> started = photo_;
  std::weak_ptr<PXDAssetsViewCell> weak = sharedAs<PXDAssetsViewCell>();
  auto shownCell = [weak, started]() -> std::shared_ptr<PXDAssetsViewCell> {
    auto cell = weak.lock();
    // Here the photo object itself is compared. When the cell has been bound to another one in the
    // meantime the caller gets null and leaves the views alone.
    return cell && cell->photo_ == started ? cell : nullptr;
  };
  // Can run several times for one download, since each progress above 0.95 and the completion
  // queue it. The item's flag is cleared even when the cell has moved on; otherwise a later bind
  // would start the download again.
  auto finishOnMain = [shownCell, started] {
    ns::DispatchQueue::main()->async([shownCell, started] {
      started->isDownLoadingiCloud = false;
      if (auto cell = shownCell()) cell->finishDownload();
    });
  };
  auto progressStep = [shownCell, finishOnMain](double progress, const char* logText) {
    ns::Log(std::string(logText) + std::to_string(progress));
    ns::DispatchQueue::main()->async([shownCell, finishOnMain, progress] {
      if (auto cell = shownCell()) cell->progressView_->setProgress(static_cast<float>(progress));
      // A progress of 0.96 already takes the bar away, exactly 0.95 does not. The request is not
      // cancelled by this and still reaches its completion handler.
      if (progress > 0.95) finishOnMain();
    });
  };

  if (asset_.mediaType == ph::AssetMediaType::Image) {
    ph::ImageRequestOptions options;
    options.deliveryMode = ph::ImageRequestDeliveryMode::Opportunistic;
    options.networkAccessAllowed = true;
    options.progressHandler = [progressStep](double progress, ns::ErrorPtr, bool*) {
      progressStep(progress, "下载原图的进度======== ");
    };
    ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
        asset_, &options, [finishOnMain](std::optional<ns::Data> data, const ph::ImageResultInfo&) {
          if (!data) return;
          ns::Log("下载原图完成");
          finishOnMain();
        });
  } else if (assetsCellIsHighFrameRate(asset_)) {
    auto resource = assetsCellVideoResource(asset_);
    if (!resource) return;
    auto total = std::make_shared<std::atomic<long long>>(0);
    // No progress handler is set on this path, so finishOnMain comes from the completion alone.
    // The received chunks are counted and not kept.
    ph::AssetResourceRequestOptions options;
    options.networkAccessAllowed = true;
    ph::AssetResourceManager::defaultManager()
        ->requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
            *resource, &options, [total](const ns::Data& chunk) { *total += static_cast<long long>(chunk.size()); },
            [finishOnMain, total](ns::ErrorPtr error) {
              if (error || *total < 1) return;
              ns::Log("下载原视频完成");
              finishOnMain();
            });
  } else {
    ph::VideoRequestOptions options;
    options.deliveryMode = ph::VideoRequestDeliveryMode::Automatic;
    options.networkAccessAllowed = true;
    options.progressHandler = [progressStep](double progress, ns::ErrorPtr, bool*) {
      progressStep(progress, "下载原视频的进度======== ");
    };
    ph::ImageManager::defaultManager()->requestAVAssetForVideo_options_resultHandler(
        asset_, &options, [finishOnMain](std::shared_ptr<ph::URLAsset> avAsset, const ph::ImageResultInfo&) {
          if (!assetsCellFileHasBytes(avAsset)) return;
          ns::Log("下载原视频完成");
          finishOnMain();
        });
  }
}

// The selection marks are drawn and are not subviews, so a change needs a redraw to show.
void PXDAssetsViewCell::setSelected(bool selected) {
  ui::CollectionViewCell::setSelected(selected);
  setNeedsDisplay();
}

// Draws from what bind and its callback stored, so it may run before the thumbnail has come, with
// image_ still null.
void PXDAssetsViewCell::drawContent(ui::GraphicsContext& context) const {
  assetspicker::drawGridCell(context, bounds(),
                             {image_, type_ == static_cast<std::int64_t>(ph::AssetMediaType::Video), title_, isSelected()});
}
