// The module router's target "PXDDownload": downloaders for the list
// screens, the preview screen and the download scheduler, and the file
// download request with its background session. The actions that take
// "downloader" do nothing when it is missing or the null placeholder.
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDDownload : public kit::RouterTarget {
 public:
  Target_PXDDownload();
  std::string className() const override { return "Target_PXDDownload"; }

  // "file": a DocThumbnail record; a new thumbnail downloader.
  ns::Value Action_PXDDownloadInitWithThumbnailFile(const ns::Value& params);
  // "file": a DocPreview record; a new preview downloader.
  ns::Value Action_PXDDownloadInitWithPreviewFile(const ns::Value& params);
  // "downloader", "controller": the screen whose row shows the thumbnail.
  ns::Value Action_PXDDownloadSetControllerWithDownload(const ns::Value& params);
  // "downloader", "controller": the screen told when a preview is settled.
  ns::Value Action_PXDDownloadSetDownloaderDelegate(const ns::Value& params);
  // "downloader", "downloadFlag" (the mode word), "fileType".
  ns::Value Action_PXDDownloadStartDownload(const ns::Value& params);
  // "downloader".
  ns::Value Action_PXDDownloadCancelDownload(const ns::Value& params);
  // A new file download request with no record.
  ns::Value Action_PXDDownloadRequestInit(const ns::Value& params);
  // The one background download session (RouterURLSession).
  ns::Value Action_PXDDownloadRequestGetBackgroundSession(const ns::Value& params);

  static void registerWithRouter();
};
