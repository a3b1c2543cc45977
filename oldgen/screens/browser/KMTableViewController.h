// The old generation's base list screen (the browser, search, recent-file
// and transfer lists derive from it): what a tapped file leads to (the open
// decision, online play, the web preview) and the thumbnail queue of its rows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/DownloadBatch.h"
#include "common/preview/OpenInOverlay.h"
#include "platform/uikit/ViewController.h"

class DocRelation;
namespace cd {
class ManagedObject;
}
namespace ThumbnailQueue {
class DriverHost;
}
namespace ui {
class View;
}

class KMTableViewController : public ui::ViewController, public OpenFileFinishLoadDelegate {
 public:
  std::string className() const override { return "KMTableViewController"; }

  // ---- opening a tapped file (main queue)
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  using Type = std::optional<std::string>;
  // The busy time of the detail screen after each accepted open.
  static constexpr double kOpenGuard = 0.6;
  // The object is a DocRelation or a download, upload or history record.
  void openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(const std::shared_ptr<cd::ManagedObject>& object,
                                                                          const std::string& categoryType,
                                                                          const Records& categoryArray);
  // The download is refused: the preview permission decides.
  void openFileWithPreviewDocRelation_withFileType(const std::shared_ptr<DocRelation>& entry, const Type& type);
  // The picture pager, a local player or the quick-look open screen.
  void showDetail_isNeedDownload_isUpdateDocDownload_fileType_categoryArray(const std::shared_ptr<DocRelation>& entry,
                                                                            bool isNeedDownload,
                                                                            bool isUpdateDocDownload, const Type& type,
                                                                            const Records& categoryArray);
  // The play information, the streaming host and the server's version,
  // then the online player (or the web play page, or the alert).
  void playFileDocRelation_withType(const std::shared_ptr<DocRelation>& entry, const Type& type);
  // handleType "preview" (the package's page) or "play" (the server's).
  void showFileDetailWithWeb_handleType(const std::shared_ptr<DocRelation>& entry, const std::string& handleType);
  bool isPreviewCanClick() const { return isPreviewCanClick_; }
  const Records& categoryArray() const { return categoryArray_; }
  // The type name of an entry's file (nothing without one).
  static Type fileTypeOf(const std::shared_ptr<DocRelation>& entry);

  // ---- the thumbnail queue (main queue; KMTableViewController+Thumbnail.cpp)
  // A row or grid cell being filled: the stored thumbnail, or the entry
  // queued on the given screen and the 32-point icon.
  void setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
      const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
      const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<KMTableViewController>& controller);
  void creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry);
  void tryGetNextThumbnailByServerOrlocalConvert();
  // The stored (or failed) thumbnail of the relation: its rows are redrawn
  // and the next queued thumbnail starts; none empties the queue.
  virtual void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation);
  // A subclass redraws the entry's visible row; nothing here.
  virtual void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation);

  // ---- the download of one file (KMTableViewController+Download.cpp)
  // Network, metadata, permission, current copy, already listed, cellular
  // prompt, record, in the screen's order.
  virtual void loadSingleFile(const std::shared_ptr<DocRelation>& entry);
  virtual browser::SingleDownloadOrder singleDownloadOrder() const { return {}; }
  // The record step: a prompt's answer (index 0 Wi-Fi only on, 1 off)
  // kept, the waiting record of the answer's revision written, the old copy
  // deleted; for one file also the engine, the badge and the toast.
  void loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle(
      const std::shared_ptr<DocRelation>& entry, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
      bool isSetWifiPromptAppearedFlag, bool isLoadSingle);

  // ---- open in another app
  // Checks the download right, refreshes the record and hands the local copy
  // to the open-in menu, or has the open-in overlay download it first (main
  // thread).
  virtual void openFileWithThirdApp(const std::shared_ptr<DocRelation>& entry);
  // The open-in menu for the local file, when the device keeps room enough
  // beyond the download's size; the overlay calls it after its download.
  void showDocControllerWithURL_docRelation(const std::string& url,
                                            const std::shared_ptr<DocRelation>& docRelation) override;

 private:
  class OpenHost;
  // Shown on the phone: in a new navigation stack, or directly.
  void presentFullScreen(const std::shared_ptr<ui::ViewController>& screen, bool inNavigationController);

  bool isPreviewCanClick_ = false;
  Records categoryArray_;
  std::shared_ptr<ThumbnailQueue::DriverHost> thumbnailHost();
};
