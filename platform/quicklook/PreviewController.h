// The document preview screen: shows the items its data source names, one at
// a time (each file as its kind shows: PreviewContent.h), with a share button at the right of its navigation item. The share
// button is a bar item whose target is the preview screen and whose action is
// "actionButtonTapped:", which is how other code recognises it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

namespace ql {

class PreviewController;

// What can be previewed: a file by its URL, with an optional title.
class PreviewItem {
 public:
  virtual ~PreviewItem() = default;
  virtual std::string previewItemURL() const = 0;
  // Empty: the file's name.
  virtual std::string previewItemTitle() const { return {}; }
};

// A file URL as a preview item.
class FilePreviewItem : public PreviewItem {
 public:
  explicit FilePreviewItem(std::string url, std::string title = {}) : url_(std::move(url)), title_(std::move(title)) {}
  std::string previewItemURL() const override { return url_; }
  std::string previewItemTitle() const override { return title_; }

 private:
  std::string url_, title_;
};

class PreviewControllerDataSource {
 public:
  virtual ~PreviewControllerDataSource() = default;
  virtual std::int64_t numberOfPreviewItemsInPreviewController(PreviewController& controller) = 0;
  virtual std::shared_ptr<PreviewItem> previewController_previewItemAtIndex(PreviewController& controller,
                                                                           std::int64_t index) = 0;
};

// What the preview screen asks of its delegate: whether a link tapped inside
// the shown document may open (YES unless told otherwise).
class PreviewControllerDelegate {
 public:
  virtual ~PreviewControllerDelegate() = default;
  virtual bool previewController_shouldOpenURL_forPreviewItem(PreviewController& controller, const std::string& url,
                                                              const PreviewItem& item) {
    (void)controller, (void)url, (void)item;
    return true;
  }
};

class PreviewController : public ui::ViewController {
 public:
  static constexpr const char* kShareAction = "actionButtonTapped:";

  PreviewController();
  ~PreviewController() override;

  std::weak_ptr<PreviewControllerDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<PreviewControllerDataSource> d) { dataSource_ = std::move(d); }
  std::weak_ptr<PreviewControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PreviewControllerDelegate> d) { delegate_ = std::move(d); }
  // A link tapped inside the current item: true when the delegate lets it
  // open (then the links are recorded in openedLinks).
  bool tapLink(const std::string& url);
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }

  // Kept within the items (0 when there are none).
  std::int64_t currentPreviewItemIndex() const { return currentIndex_; }
  void setCurrentPreviewItemIndex(std::int64_t index);
  // Null when the data source has no item there.
  std::shared_ptr<PreviewItem> currentPreviewItem();
  std::int64_t numberOfItems();
  // Asks the data source again and shows the current item.
  void reloadData();
  void refreshCurrentPreviewItem();
  // Whether a file can be shown: a file (not a folder) that exists and is of
  // a kind the previewer reads, by its extension in any letter case: office
  // documents (doc docx dot dotx xls xlsx xlsm csv ppt pptx pps ppsx key
  // numbers pages), PDF, text (txt rtf html htm xml json log md), pictures
  // (jpg jpeg png gif bmp tif tiff heic), audio (mp3 m4a aac wav aif aiff)
  // and video (mp4 m4v mov 3gp). Other kinds cannot be previewed.
  static bool canPreviewItem(const PreviewItem& item);

  // The share button's action: hands the current item's URL to the share
  // handler (the platform's share sheet is not part of this stand-in).
  void actionButtonTapped(const std::shared_ptr<ui::BarButtonItem>& sender);
  using ShareHandler = std::function<void(PreviewController& controller, const std::string& url)>;
  void setShareHandler(ShareHandler handler) { shareHandler_ = std::move(handler); }
  // The share button (made once).
  std::shared_ptr<ui::BarButtonItem> shareItem();

  // The live preview screen at that address (a bar item's target), or null.
  static std::shared_ptr<PreviewController> previewControllerAt(const void* object);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

 private:
  void showCurrentItem(bool animated);
  void showContent(const std::string& url, const std::string& title);

  std::weak_ptr<PreviewControllerDataSource> dataSource_;
  std::weak_ptr<PreviewControllerDelegate> delegate_;
  std::vector<std::string> openedLinks_;
  std::int64_t currentIndex_ = 0;
  ShareHandler shareHandler_;
  std::shared_ptr<ui::BarButtonItem> shareItem_;
  // What the view shows: the file (as it was when read) and its view.
  struct Shown {
    std::string path, title;
    std::int64_t size = -1, modified = -1;
  } shown_;
  std::shared_ptr<ui::View> content_;
};

}  // namespace ql
