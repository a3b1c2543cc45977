/*
 * Shows one item at a time from a data source, with its title and a share button. Changes of
 * index, reloads and appearances lead to showCurrentItem, which asks the source for the item, sets
 * the title and passes the URL on to showContent. That builds a new content view only if the path,
 * title, size or modification time differs from what is recorded as shown; reloading clears the
 * record to force a rebuild. Live controllers are also listed in a registry behind a mutex, so
 * that one can be found by its address.
 */
#include "platform/quicklook/PreviewController.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/quicklook/PreviewContent.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/View.h"

namespace ql {

namespace {

std::mutex& registryMutex() {
  // Created on first call, so a controller built during static initialisation still finds the
  // mutex ready.
  static std::mutex m;
  return m;
}
std::vector<PreviewController*>& registry() {
  static std::vector<PreviewController*> r;
  return r;
}

std::string fileName(const std::string& url) {
  auto parsed = ns::URL::URLWithString(url);
  return parsed ? parsed->lastPathComponent() : url;
}

}  // namespace

PreviewController::PreviewController() {
  std::lock_guard lock(registryMutex());
  registry().push_back(this);
}

PreviewController::~PreviewController() {
  std::lock_guard lock(registryMutex());
  std::erase(registry(), this);
}

std::shared_ptr<PreviewController> PreviewController::previewControllerAt(const void* object) {
  if (!object) return nullptr;
  std::lock_guard lock(registryMutex());
  for (PreviewController* c : registry()) {
    // The given pointer is only compared and never followed, so an address that belongs to no
    // listed controller simply finds nothing.
    if (static_cast<const void*>(c) == object) return c->sharedAs<PreviewController>();
  }
  return nullptr;
}

std::int64_t PreviewController::numberOfItems() {
  // The source is held weakly: once it is gone there are no items. A negative count is taken as 0.
  auto source = dataSource_.lock();
  return source ? std::max<std::int64_t>(0, source->numberOfPreviewItemsInPreviewController(*this)) : 0;
}

void PreviewController::setCurrentPreviewItemIndex(std::int64_t index) {
  std::int64_t count = numberOfItems();
  // With three items, 5 becomes 2 and -1 becomes 0. No items gives 0, as clamp must not get an
  // upper bound below its lower one.
  currentIndex_ = count == 0 ? 0 : std::clamp<std::int64_t>(index, 0, count - 1);
  if (isViewLoaded()) showCurrentItem(false);
}

std::shared_ptr<PreviewItem> PreviewController::currentPreviewItem() {
  auto source = dataSource_.lock();
  // The index is checked again because the source may have fewer items now than when it was set.
  if (!source || currentIndex_ >= numberOfItems()) return nullptr;
  return source->previewController_previewItemAtIndex(*this, currentIndex_);
}

void PreviewController::reloadData() {
  // With the record cleared, showContent no longer finds the same file there and builds it anew.
  // Setting the index again also brings it within the new count.
  shown_ = {};
  setCurrentPreviewItemIndex(currentIndex_);
}

void PreviewController::refreshCurrentPreviewItem() {
  shown_ = {};
  if (isViewLoaded()) showCurrentItem(false);
}

void PreviewController::showContent(const std::string& url, const std::string& title) {
  auto parsed = ns::URL::URLWithString(url);
  const std::string path = parsed && parsed->isFileURL() ? parsed->path() : std::string();
  // The same file unchanged keeps what is shown (and where it is scrolled).
  Shown now{path, title, -1, -1};
  struct stat st {};
  // A file that cannot be examined keeps -1 for both values, so its arriving later at the same
  // path counts as a change.
  if (!path.empty() && stat(path.c_str(), &st) == 0) {
    now.size = static_cast<std::int64_t>(st.st_size);
    // Whole nanoseconds, so a rewrite within the same second is still noticed when the file system
    // records it that finely.
    now.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  if (content_ && now.path == shown_.path && now.title == shown_.title && now.size == shown_.size &&
      now.modified == shown_.modified)
    return;
  if (content_) content_->removeFromSuperview();
  content_.reset();
  shown_ = now;
  // An empty URL means there is no item, and the old content is already gone. A URL that is not a
  // file's goes on with an empty path and gets the failure view.
  if (url.empty()) return;
  content_ = makePreviewContent(path, title, view()->bounds());
  view()->addSubview(content_);
}

bool PreviewController::canPreviewItem(const PreviewItem& item) {
  auto url = ns::URL::URLWithString(item.previewItemURL());
  if (!url || !url->isFileURL()) return false;
  bool directory = false;
  if (!ns::FileManager::defaultManager()->fileExistsAtPath_isDirectory(url->path(), &directory) || directory)
    return false;
  // Being listed here does not mean the content is drawn: a docx passes, but makePreviewContent
  // shows just its name, kind and size.
  static const std::set<std::string> kinds{
      "doc", "docx", "dot", "dotx", "xls", "xlsx", "xlsm", "csv",  "ppt",  "pptx", "pps", "ppsx", "key", "numbers",
      "pages", "pdf", "txt", "rtf", "html", "htm", "xml", "json", "log", "md", "jpg", "jpeg", "png", "gif", "bmp",
      "tif", "tiff", "heic", "mp3", "m4a", "aac", "wav", "aif", "aiff", "mp4", "m4v", "mov", "3gp"};
  const std::string path = url->path();
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kinds.count(extension) > 0;
}

bool PreviewController::tapLink(const std::string& url) {
  auto item = currentPreviewItem();
  auto delegate = delegate_.lock();
  if (!item) return false;
  // Without a delegate the link counts as allowed. A refusal returns before the link is recorded.
  if (delegate && !delegate->previewController_shouldOpenURL_forPreviewItem(*this, url, *item)) return false;
  openedLinks_.push_back(url);
  return true;
}

std::shared_ptr<ui::BarButtonItem> PreviewController::shareItem() {
  // Made when first needed and then reused for later items.
  if (!shareItem_) {
    shareItem_ = ui::BarButtonItem::initWithBarButtonSystemItem_target_action(
        ui::BarButtonSystemItem::Action, sharedAs<PreviewController>(), &PreviewController::actionButtonTapped,
        kShareAction);
  }
  return shareItem_;
}

void PreviewController::actionButtonTapped(const std::shared_ptr<ui::BarButtonItem>& sender) {
  (void)sender;
  // The item is looked up at the tap, so the handler gets the one current then and not the one the
  // button went up with.
  auto item = currentPreviewItem();
  if (item && shareHandler_) shareHandler_(*this, item->previewItemURL());
}

void PreviewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}

void PreviewController::viewWillLayoutSubviews() {
  ViewController::viewWillLayoutSubviews();
  // A previewer whose view was put up without an appearance (another
  // screen's subview) shows its current item once it is laid out, told to
  // reload or not, as the platform's does.
  if (!content_ && view()->window() && currentPreviewItem()) showCurrentItem(false);
}

void PreviewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  showCurrentItem(animated);
}

void PreviewController::showCurrentItem(bool animated) {
  auto item = currentPreviewItem();
  std::string title;
  if (item) {
    title = item->previewItemTitle();
    // An item without a title goes by the last part of its URL's path, or by the URL itself if
    // that cannot be parsed.
    if (title.empty()) title = fileName(item->previewItemURL());
  }
  setTitle(title);
  // Without an item both strings are empty, which clears the old content, and the share button is
  // taken down below.
  showContent(item ? item->previewItemURL() : std::string(), title);
  // The share button goes up each time an item is shown, through the
  // navigation item's setter (which the system may have exchanged).
  navigationItem()->setRightBarButtonItem_animated(item ? shareItem() : nullptr, animated);
}

}  // namespace ql
