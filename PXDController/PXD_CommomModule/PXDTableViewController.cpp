// The base list screen's state, the open decision and the mobile-data
// prompt.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "common/helpers/PXDUtil.h"
#include "common/browser/OpenDecision.h"
#include "common/browser/OpenFlow.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "newgen/request/PXDBaseRequest.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

constexpr const char* kOpenFailureFace = "哭脸";
// The download copies' path kind of the store's resolution.
constexpr std::int64_t kDownloadedCopyPaths = 2;

int listReachability() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

void openNotice(const std::string& key) { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, kOpenFailureFace); }

}  // namespace

// The list's steps of the shared open flow.
class PXDTableViewController::OpenHost final : public OpenFlow::Host {
 public:
  explicit OpenHost(std::shared_ptr<PXDTableViewController> screen) : screen_(std::move(screen)) {}

  void openNotice(const std::string& key) override { ::openNotice(key); }
  void showLocally(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->showLocally(entry, type);
  }
  void showWebPreview(const std::shared_ptr<DocRelation>& entry) override { screen_->showFileDetailWithWeb(entry); }
  void pingServer() override {
    PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
  }
  void sendPermissionCheck(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    // The download permission, asked without blocking the list.
    auto request = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        entry->docID().value_or(""), 4, std::string("open"), entry);
    auto built = request->getMutableURLRequtest();
    if (!built) return;
    auto self = screen_;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::string("OpenFile"), std::nullopt,
        [self, entry, type, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([self, entry, type, request, data, response, error] {
            OpenHost host(self);
            host.check_ = request;
            OpenFlow::permissionCheckEnded(host, PXDTransferAnswers::table().row(TransferAnswers::kOpenPermission), entry,
                                           type, data, response, error);
          });
        });
  }
  void permissionCheckFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error) override {
    PXDData::sharedInstance()->setCheckFailed(true);
    if (check_) check_->checkDataException_withResponse_withError(data, response, error);
  }
  void previewOnly(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->openFileWithPreviewDocRelation_withFileType(entry, type);
  }
  OpenDecision::NameRefusal nameRefusal(const std::shared_ptr<DocRelation>& entry) override {
    const std::string name = browser::nameOf(entry);
    const std::string relative =
        PXDData::creatFileCachePathFromFileName_docID_cacheType(name, entry->docID().value_or(""), "downloadCache");
    return OpenDecision::nameRefusal(PXDData::getAbsolutePathWithRelativePath(relative), name);
  }
  std::optional<ns::Dictionary> metadata(const std::shared_ptr<DocRelation>& entry) override {
    // Waited for on the main queue (7 s); a failure has told the user.
    return PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(entry->docID().value_or(""),
                                                                         std::string("open"), browser::nameOf(entry));
  }
  void saveTree() override { PXDData::sharedInstance()->saveDownloadFileToCoreData(); }
  bool hasRoomFor(std::int64_t size) override { return PXDUtil::isDiskEnough(size); }
  void playOnline(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type) override {
    screen_->showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
        entry, false, false, type, false, screen_->categoryArray_);
  }
  void download(const std::shared_ptr<DocRelation>& entry, const OpenFlow::Type& type,
                const OpenDecision::Route& route) override {
    std::weak_ptr<PXDTableViewController> weak = screen_;
    screen_->openDownLoadBlock_ = [weak, entry, type, route] {
      if (auto screen = weak.lock())
        screen->showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(
            entry, true, route.isUpdateDocDownload, type, route.isLocalAvailable, screen->categoryArray_);
    };
    screen_->chargeIsShowPointView_isThird_isGoOn(entry, false, route.isGoOn);
  }
  browser::CachePathResolver cachePaths() const override { return cachePathResolver(); }

 private:
  std::shared_ptr<PXDTableViewController> screen_;
  std::shared_ptr<PXDAuthorityCheckRequest> check_;
};

PXDTableViewController::PXDTableViewController() = default;

std::shared_ptr<PXDTableViewController> PXDTableViewController::initWithStyle(std::int64_t) {
  return std::make_shared<PXDTableViewController>();
}

std::optional<std::string> PXDTableViewController::fileTypeOf(const std::shared_ptr<DocRelation>& entry) {
  return PXDData::getFileTypeFromName(browser::nameOf(entry));
}

browser::CachePathResolver PXDTableViewController::cachePathResolver() {
  return [](const std::optional<std::string>& relative) -> std::optional<std::string> {
    auto text = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, kDownloadedCopyPaths);
    if (!text) return std::nullopt;
    auto url = ns::URL::URLWithString(*text);
    if (!url || !url->isFileURL()) return std::nullopt;
    return url->path();
  };
}

// ---------------------------------------------------------------- the open decision

void PXDTableViewController::openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray_andThumbnail(
    const std::shared_ptr<cd::ManagedObject>& object, const std::string& categoryType, const Records& categoryArray,
    const ui::ImagePtr& thumbnail) {
  if (isPreviewCanClick_) return;
  Thumbnail_ = thumbnail;
  isPreviewCanClick_ = true;
  std::weak_ptr<PXDTableViewController> weak = sharedAs<PXDTableViewController>();
  // Cleared by the timer only, whatever the outcome.
  ns::DispatchQueue::main()->after(kOpenGuard, [weak] {
    if (auto screen = weak.lock()) screen->isPreviewCanClick_ = false;
  });
  categoryArray_ = categoryArray;
  categoryType_ = categoryType;

  auto entry = std::dynamic_pointer_cast<DocRelation>(object);
  if (!entry) entry = PXDData::openFileGetDocRealtionFromObject(object);
  if (!entry) return;
  const std::optional<std::string> type = fileTypeOf(entry);
  OpenHost host(sharedAs<PXDTableViewController>());
  OpenFlow::open(host, entry, type, listReachability(), PXDData::sharedInstance()->sIsAvailableNetwork());
}

void PXDTableViewController::showLocally(const std::shared_ptr<DocRelation>& entry,
                                         const std::optional<std::string>& type) {
  showDetail_isNeedDownload_isUpdateDocDownload_fileType_isLocalAvailable_categoryArray(entry, false, false, type, true,
                                                                                         categoryArray_);
}

// ---------------------------------------------------------------- the mobile-data prompt

void PXDTableViewController::chargeIsShowPointView_isThird_isGoOn(const std::shared_ptr<DocRelation>& entry,
                                                                  bool isThird, bool isGoOn) {
  isThird_ = isThird;
  auto download = entry ? entry->docDownload() : nullptr;
  const std::int64_t bytes = OpenDecision::bytesToFetch(
      browser::dataSizeOf(entry), download ? download->downloadedSize().value_or(0) : 0, isGoOn);
  if (OpenDecision::needsMobileDataPrompt(listReachability(), bytes)) {
    discharge_ = ns::formatByteCount(bytes);
    transType_ = 2;
    showTransPointView();
    return;
  }
  runContinuation();
}

void PXDTableViewController::runContinuation() {
  if (isThird_) {
    if (openThirdLoadBlock_) openThirdLoadBlock_();
    if (cancelMutiSelectMode_) cancelMutiSelectMode_();
  } else if (openDownLoadBlock_) {
    // Held for the call: the block may replace itself.
    Block run = openDownLoadBlock_;
    run();
  }
}

std::shared_ptr<PXDTransPointView> PXDTableViewController::pointView() {
  if (!pointView_) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    pointView_ = PXDTransPointView::initWithFrame_type_discharge(
        ui::RectMake((screen.width() - PXDTransPointView::kWidth) / 2, (screen.height() - PXDTransPointView::kHeight) / 2,
                     PXDTransPointView::kWidth, PXDTransPointView::kHeight),
        transType_, discharge_);
    pointView_->layer().cornerRadius = 6;
    pointView_->setClipsToBounds(true);
    pointView_->setDelegate(std::weak_ptr<PXDTransPointViewDelegate>(sharedAs<PXDTableViewController>()));
  }
  return pointView_;
}

std::shared_ptr<ui::Button> PXDTableViewController::backShadow() {
  if (!backShadow_) {
    backShadow_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backShadow_->setFrame(ui::Screen::mainScreen().bounds());
    backShadow_->setBackgroundColor(ui::Color::blackColor());
    backShadow_->setAlpha(0.2);
  }
  return backShadow_;
}

void PXDTableViewController::showTransPointView() {
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return;
  window->addSubview(backShadow());
  auto panel = pointView();
  window->addSubview(panel);
  panel->setTransform(ui::AffineTransform::scale(0.7, 0.7));
  ui::View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      0.5, 0, 0.5, 0.3, ui::ViewAnimationOptions{}, [panel] { panel->setTransform(ui::AffineTransform::identity()); },
      nullptr);
}

void PXDTableViewController::cancelBackShadow() {
  if (pointView_) pointView_->removeFromSuperview();
  pointView_.reset();
  if (backShadow_) backShadow_->removeFromSuperview();
}

void PXDTableViewController::transPointViewSelectCancel() { cancelBackShadow(); }

void PXDTableViewController::transPointViewSelectContinueOpen() {
  cancelBackShadow();
  runContinuation();
}

void PXDTableViewController::transPointViewSelectNetSetting() {
  cancelBackShadow();
  ui::Application::sharedApplication().openURL(ui::UIApplicationOpenSettingsURLString);
}
