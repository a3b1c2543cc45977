// The old open-file screen of the pad's detail pane, as far as the store
// closes it: the file it shows and closing its preview.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/screens/preview/KMPaneScreen.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/View.h"

class DocRelation;

class KMPhoneNewDetailViewController : public KMPaneScreen {
 public:
  static std::shared_ptr<KMPhoneNewDetailViewController> init();
  std::string className() const override { return "KMPhoneNewDetailViewController"; }

  // The store forgets the open file and the pane empties; with YES the
  // running download is paused and the next one starts.
  void closeCurrentPreview(bool pauseRunningDownload);

  // What the screen tells the user while it waits for the document (the
  // download's failure or progress), and whether it shows the progress.
  void showDownloadFileIndicator_showProgress(const std::string& notice, bool showProgress);
  std::string downloadNotice() const;
  bool showsDownloadProgress() const;

  // The download of the document it waits for: its progress, and its end
  // (the indicator goes and the file is opened).
  void progressUpdated(float progress);
  float downloadProgress() const;
  void didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& relation);
  std::shared_ptr<DocRelation> openedFile() const;

  // ---- the open screen of a tapped file and what it was asked: download
  // first, renew the download record
  static std::shared_ptr<KMPhoneNewDetailViewController> initWithDocRelation_isNeedDownload_isUpdateDocDownload(
      std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload);
  const std::shared_ptr<DocRelation>& docRelation() const { return docRelation_; }
  bool isNeedDownload() const { return isNeedDownload_; }
  bool isUpdateDocDownload() const { return isUpdateDocDownload_; }
  // The download's progress overlay over the screen.
  const std::shared_ptr<ui::View>& downloadFileIndicator() const { return downloadFileIndicator_; }
  // The file becomes the only previewed item (main queue).
  void previewItem_title(const ns::URL& url, std::optional<std::string> title);
  std::optional<ns::URL> previewedItem() const;

 private:
  std::shared_ptr<DocRelation> docRelation_;
  bool isNeedDownload_ = false;
  bool isUpdateDocDownload_ = false;
  std::shared_ptr<ui::View> downloadFileIndicator_;
  std::optional<ns::URL> previewedItem_;
  mutable std::mutex indicatorMutex_;
  float downloadProgress_ = 0;
  std::shared_ptr<DocRelation> openedFile_;
  std::string downloadNotice_;
  bool showsDownloadProgress_ = false;
};
