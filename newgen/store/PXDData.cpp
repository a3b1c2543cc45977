/*
 * Builds the single data store of the new generation and carries its small services: icons,
 * notices, version and settings helpers, and call timing. Construction sets up the queues, the
 * settings file and the package values, and raises a flag that allocWithZone checks so that no
 * second store is handed out. Most of the work is passed on to shared helpers, which receive the
 * store from sharedInstance() and, for notices, a function that makes this generation's view.
 * Notices and delayed completions run on the main queue, whatever thread called. The lock-password
 * loader and the timing state are shared by the whole process, so callers affect one another
 * through them.
 */
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "newgen/store/PXDData+Private.h"

#include <atomic>
#include <cmath>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/AccessNotice.h"
#include "common/store/ServerSwitches.h"
#include "common/store/StoreNotices.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

// Has to run before the shared store is first asked for; the static initialiser below sees to that
// when the program loads.
void PXDData::registerClass() { makeStoresOfThisClass(); }

namespace {
// Common code may ask for the new store before anyone names PXDData.
[[maybe_unused]] const bool registered = (PXDData::registerClass(), true);

// A function-local static is made on first use, so the flag is ready even if a store is
// constructed during static initialisation, when the order between source files is not fixed.
std::atomic<bool>& storeMade() {
  static std::atomic<bool> made{false};
  return made;
}

// Guards the loader returned by lockPasswordLoader(); both its reader and its writer below take
// this lock.
std::mutex& lockPasswordMutex() {
  static std::mutex m;
  return m;
}

PXDData::LockPasswordLoader& lockPasswordLoader() {
  static PXDData::LockPasswordLoader loader;
  return loader;
}

// Wall time in milliseconds since 1970, truncated; it moves with the one clock.
std::int64_t nowInMilliseconds() {
  return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970() * 1000);
}

}  // namespace

PXDData::PXDData() : settingsFile_(*this, settingsLayout()) {
  // Raised before anything else is set up, so allocWithZone refuses from the moment construction
  // begins.
  storeMade().store(true);
  previewQueue_ = ns::DispatchQueue::serial("preview.queue");
  thumbnailQueue_ = ns::DispatchQueue::serial("thumbnail.queue");
  requestQueue_ = ns::OperationQueue::create("request queue");
  uploadRequestQueue_ = ns::OperationQueue::create("upload request queue");
  // Upload requests run one at a time; the general request queue keeps its default limit.
  uploadRequestQueue_->setMaxConcurrentOperationCount(1);
  // The package list may be unreadable at this point; fileTypeImage() then tries again later.
  fileTypeImage_.set(packagePropertyList("fileTypeImg"));
  setSMinSizeForCellularWarning(packageConfigValue("warningSize").integerValue());
  PXDDataErrorPerformer::installRequestErrorMapping();
}

PXDData::~PXDData() = default;

// Gives the icon table, reading it from the package when the constructor got none. A failed read
// is not remembered, so the next call tries once more.
std::optional<ns::Dictionary> PXDData::fileTypeImage() const {
  if (auto table = fileTypeImage_.get()) return table;
  auto table = packagePropertyList("fileTypeImg");
  if (table) fileTypeImage_.set(table);
  return table;
}

// Gives the store to the first caller if none has been made, and null afterwards. The lock is held
// across sharedInstance(), so two simultaneous first calls cannot both pass the test; the
// constructor raises the flag that turns the second away.
std::shared_ptr<PXDData> PXDData::allocWithZone() {
  static std::mutex classLock;
  std::lock_guard lock(classLock);
  if (storeMade().load()) return nullptr;
  return sharedInstance();
}

// ---------------------------------------------------------------- setters

RequestManagerCore* PXDData::sessionRequestManager() const { return PXDRequestManager::sharedManager().get(); }

// The base setter updates the store first, then the same value is copied to the group's defaults,
// so the two agree once this returns.
void PXDData::setSFlagIsLogin(bool on) {
  DataStoreCore::setSFlagIsLogin(on);
  writeAppGroupFlag("isLogin", on);
}

void PXDData::setIsNewBigVersion(bool on) {
  DataStoreCore::setIsNewBigVersion(on);
  writeAppGroupFlag("isNewBigVersion", on);
}

void PXDData::writeAppGroupFlag(const char* key, bool on) const {
  // The share extension reads these from the group's defaults; a build
  // without a group writes the application's own.
  const ns::Value groups = OEMConfig().get("App Groups");
  std::string suite;
  // Just the first group of the list is used; an empty or missing list leaves the suite name empty
  // and selects the standard defaults.
  if (groups.isArray() && !groups.array().empty()) suite = groups.array().front().stringValue();
  auto defaults = suite.empty() ? ns::UserDefaults::standardUserDefaults() : ns::UserDefaults::initWithSuiteName(suite);
  if (!defaults) return;
  defaults->setBool_forKey(on, key);
  // Pushes the value out at once, since another process reads it and would otherwise see it at
  // some later moment.
  defaults->synchronize();
}

// ---------------------------------------------------------------- computed

bool PXDData::isPassCodeEnabled() const {
  LockPasswordLoader loader;
  {
    std::lock_guard lock(lockPasswordMutex());
    // The loader is copied under the lock and called after its release. The mutex is not
    // recursive, so a loader that itself called setLockPasswordLoader would deadlock if it ran
    // inside.
    loader = lockPasswordLoader();
  }
  if (!loader) return false;
  auto pattern = loader();
  // A pattern that is missing or empty counts as no passcode.
  return pattern && !pattern->empty();
}

void PXDData::setLockPasswordLoader(LockPasswordLoader loader) {
  std::lock_guard lock(lockPasswordMutex());
  lockPasswordLoader() = std::move(loader);
}

// CFBundleVersion is the bundle's build number, not the marketing version, which lives under
// CFBundleShortVersionString.
std::string PXDData::appVersion() { return getAppInfoWithKey("CFBundleVersion").stringValue(); }

// ---------------------------------------------------------------- icons

std::shared_ptr<ui::Image> PXDData::iconForType(std::string_view extension) {
  return fileTypeIcon(fileTypeImage(), extension);
}

// Besides returning the large icon, this records in isMedia whether the type is music, video or
// image, so the flag describes the latest type asked for.
std::shared_ptr<ui::Image> PXDData::iconForBigType(std::string_view extension) {
  // Reset first, so that an extension without an icon does not leave the previous call's answer
  // standing.
  setIsMedia(false);
  auto name = fileTypeIconName(fileTypeImage(), extension);
  if (!name) return nullptr;
  for (const char* media : {"music", "video", "img"}) {
    // The words are looked for anywhere in the icon's name, not in the extension: a name such as
    // "file_video" sets the flag for each extension mapped to it. Renaming an icon can therefore
    // change what counts as media.
    if (name->find(media) != std::string::npos) {
      setIsMedia(true);
      break;
    }
  }
  return fileTypeIcon(fileTypeImage(), extension, "_big");
}

// ---------------------------------------------------------------- localisation

std::shared_ptr<ns::Bundle> PXDData::zhHansBundle() const { return languageBundle("zh-Hans"); }
std::shared_ptr<ns::Bundle> PXDData::zhHantBundle() const { return languageBundle("zh-Hant"); }
std::shared_ptr<ns::Bundle> PXDData::enBundle() const { return languageBundle("en"); }

namespace {
// Passed to StoreNotices as a factory, so the shared notice code can make this generation's view
// without knowing its class.
std::shared_ptr<MyDefineViewCore> newNoticeView() { return std::make_shared<PXDMyDefineView>(); }
}  // namespace

void PXDData::ncreateMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName) {
  // The text is looked up before the jump to the main queue; the block then carries its own
  // copies, since the caller's strings may be gone when it runs.
  std::string text = getLocalizableStringForKey_withTable(titleKey);
  ns::DispatchQueue::main()->async(
      [text, imageName] { StoreNotices::showShortNotice(*sharedInstance(), text, imageName, true, newNoticeView); });
}

void PXDData::createSameNameAlertViewWithTitle_oriName_currentName(const std::string& title, const std::string& oriName,
                                                                   const std::string& currentName) {
  (void)title;
  // Both names are copied into the block because it outlives this call and its reference
  // parameters.
  ns::DispatchQueue::main()->async([oriName, currentName] {
    StoreNotices::showSameNameNotice(*sharedInstance(), oriName, currentName, true, newNoticeView);
  });
}

std::string PXDData::toBinarySystemWithDecimalSystem(std::int64_t decimal) { return AccessNotice::binaryDigits(decimal); }

std::string PXDData::getAccessAuthorityNoticeString_isFile(const ns::Value& mask, bool isFile) {
  return AccessNotice::text(*sharedInstance(), mask, isFile, StoreGeneration::New);
}

// ---------------------------------------------------------------- probe and network check

void PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(std::function<void()> block,
                                                                                   bool isNeedNotice,
                                                                                   bool isNeedPingServer) {
  (void)block;
  // The warning comes before the probe and can end the call: when warnBeforeProbe returns false,
  // no ping is sent even if one was asked for.
  if (isNeedNotice && !StoreNotices::warnBeforeProbe(*sharedInstance())) return;
  if (isNeedPingServer) PXDPingRequest::probeKORPPort();
}

// The configuration is the return value, so the calling thread waits for the server's answer;
// avoid calling this where a wait would freeze the screen.
std::optional<ns::Dictionary> PXDData::getServerConfig() {
  return std::make_shared<PXDGetServerConfigRequest>()->sendRequestNativeSyncNew();
}

bool PXDData::checkErrorIsSupportWithData(const std::optional<ns::Data>& data) const {
  return ServerSwitches::offersRequest(data);
}

void PXDData::showPreventViewOnMainView() { StoreNotices::showPreventView(*sharedInstance(), true); }

void PXDData::removePreventViewFromMainViewWithTime(double seconds) {
  // Zero stands for the default of one second; other values pass unchanged, so 0.5 stays 0.5.
  StoreNotices::removePreventViewAfter(*sharedInstance(), seconds == 0 ? 1 : seconds);
}

// ---------------------------------------------------------------- versions, information, links

std::optional<std::string> PXDData::formattServerVersion(const std::optional<ns::Dictionary>& config) {
  if (!config) return std::nullopt;
  const ns::Value* version = config->find("server_version");
  if (!version || version->isNil() || version->isNull()) return std::nullopt;
  return version->stringValue();
}

std::string PXDData::makeInternalLinkPrefix() { return ServerSwitches::internalLinkPrefix(*sharedInstance()); }

std::optional<ns::Value> PXDData::jsonFormatFromJsonData(const ns::Value& dataOrString) {
  return ServerSwitches::lenientJSON(dataOrString);
}

std::string PXDData::getRecycleSortWayFromNative() {
  const ns::Value stored = ns::UserDefaults::standardUserDefaults()->objectForKey("recycleSortMethod");
  // Whatever does not read as 1 gives "time", which makes time the default order.
  return stored.integerValue() == 1 ? "name" : "time";
}

void PXDData::saveRecycleSortWayToNative(const std::string& sortWay) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  // Stored as text, "1" for "name" and "0" for anything else, so an unknown sort way is read back
  // as "time".
  defaults->setObject_forKey(ns::Value(std::string(sortWay == "name" ? "1" : "0")), "recycleSortMethod");
  defaults->synchronize();
}

// Thins out repeated calls in one of two ways. With useFirst the first call wins and those inside
// its window are refused; otherwise the last call wins and earlier ones give way. Completion runs
// for the winner after the delay, callBack for the others. The state is shared by all callers in
// the process, so unrelated uses can displace one another.
void PXDData::performDurationTime_useFirst_Completion_callBack(double seconds, bool useFirst,
                                                               std::function<void()> completion,
                                                               std::function<void()> callBack) {
  auto store = sharedInstance();
  const std::int64_t now = nowInMilliseconds();
  const auto window = static_cast<std::int64_t>(seconds * 1000);
  if (useFirst) {
    // With 0.5 seconds, a call at 0 ms is accepted, one at 300 ms is refused, and one at 500 ms is
    // accepted again, since 500 is not below 500. A refused call runs callBack at once on the
    // caller's thread.
    if (now - store->FirstHandleTime() < window) {
      if (callBack) callBack();
      return;
    }
    // Set by accepted calls alone, so refused calls do not lengthen the window.
    store->setFirstHandleTime(now);
    ns::dispatchAfter(seconds, ns::DispatchQueue::main(), [completion] {
      if (completion) completion();
    });
    return;
  }
  store->setLatestHandleTime(now + window);
  // Calls within one millisecond share a deadline: the count tells the last.
  static std::atomic<std::uint64_t> lastCall{0};
  // Each call takes its own number and compares it when its delay ends. With 0.5 seconds and calls
  // at 0 and 300 ms, the first finds a newer number at 500 ms and runs callBack; the second still
  // holds the latest at 800 ms and runs completion.
  const std::uint64_t call = ++lastCall;
  ns::dispatchAfter(seconds, ns::DispatchQueue::main(), [completion, callBack, call] {
    // A later call has moved the deadline on: this one gives way.
    if (call != lastCall.load()) {
      if (callBack) callBack();
    } else if (completion) {
      completion();
    }
  });
}

std::int64_t PXDData::getFileSize(const std::string& path) {
  auto manager = ns::FileManager::defaultManager();
  bool isDirectory = false;
  // A missing path and a directory both give 0, the same as an empty file, so the result cannot
  // tell these cases apart.
  if (!manager->fileExistsAtPath_isDirectory(path, &isDirectory) || isDirectory) return 0;
  auto attributes = manager->attributesOfItemAtPath_error(path);
  return attributes ? attributes->get(ns::NSFileSize).integerValue() : 0;
}

ns::Value PXDData::getAppInfoWithKey(std::string_view key) {
  auto main = ns::Bundle::mainBundle();
  return main ? main->objectForInfoDictionaryKey(key) : ns::Value();
}

namespace pxdstore {

// Gives null when the store, its operator or the context is missing, so each caller has to test
// the result before using it.
std::shared_ptr<cd::ManagedObjectContext> treeContext() {
  auto data = PXDData::sharedInstance();
  auto op = data ? data->coreDataOperator() : nullptr;
  return op ? op->managedObjectContext() : nullptr;
}

ns::Value screenParameter(const std::shared_ptr<ui::ViewController>& screen) {
  // The screen is cast to its base object type so that the value holds it as an object; the
  // receiver finds it under the key "crl", which has to match on both sides.
  return ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}};
}

}  // namespace pxdstore
