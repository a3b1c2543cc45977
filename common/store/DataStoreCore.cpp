/*
 * Keeps one long-lived store per generation, holding the server settings, the session and the
 * chosen language. The first request for a store builds it through its registered maker and then
 * loads the package configuration and the settings file; the loaded values go through the ordinary
 * setters, which also pass them to the session's request manager. saveDataToFile writes them back
 * to the file both generations share. On top of this state the store answers for localized texts,
 * notices and free disk space. Its own mutex guards the language, the bundle cache and the notice
 * presenter.
 */
#include "common/store/DataStoreCore.h"

#include "common/helpers/PackageConfig.h"
#include "common/request/RequestManagerCore.h"
#include "common/store/SettingsFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace {

// The stores and their makers are never destroyed: a request's completion
// may still reach its store on a worker thread while the process exits.
ns::SharedInstance<DataStoreCore>& instanceOf(StoreGeneration generation) {
  static auto* newCore = new ns::SharedInstance<DataStoreCore>();
  static auto* oldCore = new ns::SharedInstance<DataStoreCore>();
  return generation == StoreGeneration::New ? *newCore : *oldCore;
}

// Guards both makers. makerOf returns a bare reference, so its callers hold this lock while they
// use it.
std::mutex& makerMutex() {
  static auto* m = new std::mutex();
  return *m;
}

DataStoreCore::Maker& makerOf(StoreGeneration generation) {
  static auto* newMaker = new DataStoreCore::Maker();
  static auto* oldMaker = new DataStoreCore::Maker();
  return generation == StoreGeneration::New ? *newMaker : *oldMaker;
}

// Both stores write the one settings file; one write at a time.
std::mutex& settingsFileMutex() {
  static std::mutex m;
  return m;
}

// Used when the settings file names no port. Outside the isKestro case this pair makes HTTPS the
// default.
constexpr std::int64_t kDefaultPortKORP = 9999;
constexpr std::int64_t kDefaultPortVLSPFORMAT = 9124;

std::mutex& freeSpaceMutex() {
  static std::mutex m;
  return m;
}

// Read and written only under freeSpaceMutex; an empty value means the file system is asked.
std::optional<std::int64_t>& freeSpaceOverride() {
  static std::optional<std::int64_t> bytes;
  return bytes;
}

// Null for a type without a folder of its own; the lookup then goes to the main bundle as if no
// language were chosen.
const char* languageFolder(std::int64_t type) {
  switch (type) {
    case 1: return "zh-Hans";
    case 2: return "zh-Hant";
    case 3: return "en";
    default: return nullptr;
  }
}

}  // namespace

std::shared_ptr<DataStoreCore> DataStoreCore::sharedForGeneration(StoreGeneration generation) {
  return instanceOf(generation).get(
      [generation] {
        Maker maker;
        {
          // The maker is copied under the lock and run after its release, so a maker that itself
          // reaches setMakerForGeneration does not block on the same mutex.
          std::lock_guard lock(makerMutex());
          maker = makerOf(generation);
        }
        return maker ? maker() : std::make_shared<DataStoreCore>();
      },
      [](DataStoreCore& core) { core.loadOnCreation(); });
}

std::shared_ptr<DataStoreCore> DataStoreCore::existingForGeneration(StoreGeneration generation) {
  // No maker is handed over here, so unlike sharedForGeneration this gives no way to build a store
  // or load its settings.
  return instanceOf(generation).peek();
}

// The reference outlives the temporary pointer because stores are never destroyed.
DataStoreCore& DataStoreCore::forGeneration(StoreGeneration generation) { return *sharedForGeneration(generation); }

void DataStoreCore::forgetSharedForTesting(StoreGeneration generation) {
  // Kept, as every store is: what still holds the old one may reach it.
  instanceOf(generation).forgetKeepingAlive();
}

void DataStoreCore::setMakerForGeneration(StoreGeneration generation, Maker maker) {
  std::lock_guard lock(makerMutex());
  makerOf(generation) = std::move(maker);
}

void DataStoreCore::loadOnCreation() {
  // A package without this list leaves an empty configuration, and applicationName then falls back
  // to the localized name.
  oemConfig_.set(packagePropertyList(kOEMConfigName).value_or(ns::Dictionary{}));
  initDataFromFile();
}

// Lower-casing makes "Server1" and "server1" with port 9999 both give "server1:9999", so the
// spelling of the host does not split one server into two.
std::optional<std::string> DataStoreCore::accountServer() const {
  const auto address = sIpAddress();
  if (!address || address->empty()) return std::nullopt;
  return ns::lowercaseString(*address) + ":" + std::to_string(sPortKORP());
}

// Like the setters below, keeps the value here first and then passes it to the session's request
// manager, if there is one. Changing the field directly would leave the manager with the old
// value. The first use copies because the second moves.
void DataStoreCore::setSIpAddress(std::optional<std::string> address) {
  ipAddress_.set(address);
  if (auto* manager = sessionRequestManager()) manager->setIpAddress(std::move(address));
}

void DataStoreCore::setSPortKORP(std::int64_t port) {
  portKORP_.store(port);
  if (auto* manager = sessionRequestManager()) manager->setSPortKORP(static_cast<std::uint64_t>(port));
}

void DataStoreCore::setSPortVLSPFORMAT(std::int64_t port) {
  portVLSPFORMAT_.store(port);
  if (auto* manager = sessionRequestManager()) manager->setSPortVLSPFORMAT(static_cast<std::uint64_t>(port));
}

void DataStoreCore::setSUseHttps(bool on) {
  useHttps_.store(on);
  if (auto* manager = sessionRequestManager()) manager->setUseHttps(on);
}

void DataStoreCore::setSUserId(std::optional<std::string> userId) {
  userId_.set(userId);
  if (auto* manager = sessionRequestManager()) manager->setUserID(std::move(userId));
}

void DataStoreCore::setSTokenId(std::optional<std::string> tokenId) {
  tokenId_.set(tokenId);
  if (auto* manager = sessionRequestManager()) manager->setTokenID(std::move(tokenId));
}

// Zero means not set and falls back to the package's port. This is a separate field from
// sPortKORP, which the settings file fills.
std::uint64_t DataStoreCore::sKORPPort() const {
  std::uint64_t stored = sKORPPort_.load();
  return stored ? stored : packageConfiguredPort("korp");
}

std::uint64_t DataStoreCore::sVLSPFormatPort() const {
  std::uint64_t stored = sVLSPFormatPort_.load();
  return stored ? stored : packageConfiguredPort("vlspformat");
}

// A missing part reads "(null)", in the same form as the text CachePaths::legacyFolderName starts
// from.
std::string DataStoreCore::currentUser() const {
  return sAccount().value_or("(null)") + "@" + sEname().value_or("(null)");
}

bool DataStoreCore::checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) const {
  if (isKestro()) {
    auto entry = certifyCustomerMessageDic();
    return entry && entry->get("IsHttps").boolValue();
  }
  // Only the exact pair 9998 and 9123 means plain HTTP; 9998 with 9124 still gives HTTPS. In the
  // isKestro case above the ports play no part, and a missing entry means no HTTPS.
  return !(korpPort == 9998 && vlspPort == 9123);
}

std::optional<std::string> DataStoreCore::modifyKestroUrl(const std::string& url) const {
  auto parsed = ns::URL::URLWithString(url);
  if (!parsed || !parsed->scheme()) return std::nullopt;
  // The specifier is what follows the scheme, such as "//host:443/path", so the first colon stands
  // before the port. A URL without any colon there gives nothing.
  const std::string specifier = parsed->resourceSpecifier();
  const std::size_t colon = specifier.find(':');
  if (colon == std::string::npos) return std::nullopt;
  auto entry = certifyCustomerMessageDic().value_or(ns::Dictionary{});
  // The mark is put directly before the old port: with the mark "1", port 443 and its path become
  // "1443/path" behind the entry's ip.
  return *parsed->scheme() + "://" + entry.get("ip").stringValue() + ":" + entry.get("CertifyMark").stringValue() +
         specifier.substr(colon + 1);
}

std::string DataStoreCore::settingsFilePath() { return ns::Sandbox::documentsDirectory() + "/Data.txt"; }

void DataStoreCore::initDataFromFile() {
  // A missing or unreadable file counts as empty: both flags become false, the default ports apply
  // and no address is set.
  ns::Dictionary file = ns::dictionaryWithContentsOfOwnFile(settingsFilePath()).value_or(ns::Dictionary{});
  setSFlagIsLogin(file.get("bIsLogin").boolValue());
  setIsNewBigVersion(file.get("isNewBigVersion").boolValue());
  readServerSettingsFromFile(file);
  const ns::Value& ip = file.get("ip");
  setSIpAddress(ip.isString() && !ip.string().empty() ? std::optional<std::string>(ip.string()) : std::nullopt);
}

void DataStoreCore::readServerSettingsFromFile(const ns::Dictionary& file) {
  std::int64_t korp = kDefaultPortKORP;
  std::int64_t vlsp = kDefaultPortVLSPFORMAT;
  if (const ns::Value* v = file.find("korp")) korp = v->integerValue();
  if (const ns::Value* v = file.find("vlspformat")) vlsp = v->integerValue();
  setSPortKORP(korp);
  setSPortVLSPFORMAT(vlsp);
  // The ports only suggest the protocol; a stored "UseHttps" overrides them, even when it says no.
  // Since saveDataToFile writes that key, the suggestion matters only for files that lack it.
  bool https = checkIsUseHttpsKorpPort_VlspPort(korp, vlsp);
  if (const ns::Value* v = file.find("UseHttps")) https = v->integerValue() != 0;
  setSUseHttps(https);
}

bool DataStoreCore::saveDataToFile() {
  const std::optional<std::string> ip = sIpAddress();
  std::lock_guard lock(settingsFileMutex());
  const std::string path = settingsFilePath();
  // The file is read again under the lock and changed in place, so keys this method does not know
  // survive. For the keys set below, the last store to save wins.
  ns::Dictionary file = ns::dictionaryWithContentsOfOwnFile(path).value_or(ns::Dictionary{});
  file.set("bIsLogin", sFlagIsLogin());
  file.set("isNewBigVersion", isNewBigVersion());
  file.set("UseHttps", sUseHttps());
  file.set("korp", static_cast<long long>(sPortKORP()));
  file.set("vlspformat", static_cast<long long>(sPortVLSPFORMAT()));
  // Nil removes the key: a removed server does not come back.
  file.set("ip", ip ? ns::Value(*ip) : ns::Value());
  if (settingsfile::writeWhenChanged(ns::Value(std::move(file)), path)) return true;
  ns::Log("the settings file could not be written");
  return false;
}

// In this class the call is only counted.
void DataStoreCore::pauseUpload_Preview() { pauseCount_.fetch_add(1); }

DataStoreCore& DataStoreCore::newGeneration() { return forGeneration(StoreGeneration::New); }
DataStoreCore& DataStoreCore::oldGeneration() { return forGeneration(StoreGeneration::Old); }

// Empty means no language was chosen in the app, and texts then come from the main bundle's own
// lookup.
std::optional<std::int64_t> DataStoreCore::languageType() const {
  std::lock_guard lock(mutex_);
  return languageType_;
}

void DataStoreCore::setLanguageType(std::optional<std::int64_t> type) {
  std::lock_guard lock(mutex_);
  languageType_ = type;
}

std::shared_ptr<ns::Bundle> DataStoreCore::languageBundle(const std::string& language) const {
  auto main = ns::Bundle::mainBundle();
  if (!main) return nullptr;
  // The bundle path is part of the key, so a different main bundle does not get folders cached for
  // another one.
  std::string key = main->bundlePath() + '\n' + language;
  std::lock_guard lock(mutex_);
  if (auto it = languageBundles_.find(key); it != languageBundles_.end()) return it->second;
  std::shared_ptr<ns::Bundle> bundle;
  // The folder itself, not a resource looked up through the device's
  // preferred language.
  bundle = ns::Bundle::bundleWithPath(main->bundlePath() + "/" + language + ".lproj");
  // The result is cached even when it is null, so a folder that was missing once is not looked for
  // again. The lock is held throughout; callers must not hold mutex_ already.
  languageBundles_[key] = bundle;
  return bundle;
}

std::string DataStoreCore::applicationName() const {
  // Held by value, so the name does not depend on the dictionary from OEMConfig() staying alive.
  const ns::Value name = OEMConfig().get("KAppName");
  if (name.isString() && !name.string().empty()) return name.string();
  return getLocalizableStringForKey_withTable("Corvane");
}

std::string DataStoreCore::getLocalizableStringForKey_withTable(std::string_view key,
                                                                std::optional<std::string_view> table) const {
  (void)table;
  std::optional<std::int64_t> type = languageType();
  if (type) {
    if (const char* folder = languageFolder(*type)) {
      if (auto bundle = languageBundle(folder)) return bundle->localizedStringForKey_value_table(key, "", "Localizable");
      // A chosen language whose folder cannot be opened shows the key itself rather than a text in
      // the device's language.
      return std::string(key);
    }
  }
  auto main = ns::Bundle::mainBundle();
  if (!main) return std::string(key);
  return main->localizedStringForKey_value_table(key, "", "");
}

std::int64_t DataStoreCore::freeDiskSpaceInBytes() {
  {
    std::lock_guard lock(freeSpaceMutex());
    if (freeSpaceOverride()) return *freeSpaceOverride();
  }
  auto attributes = ns::FileManager::defaultManager()->attributesOfFileSystemForPath_error(ns::Sandbox::home());
  // Unknown space is reported as -1, which fails any test for more free bytes than a limit, such
  // as kAlbumReserve.
  if (!attributes) return -1;
  const ns::Value& free = attributes->get(ns::NSFileSystemFreeSize);
  return free.isNumber() ? free.integerValue() : -1;
}

void DataStoreCore::setFreeDiskSpaceForTesting(std::optional<std::int64_t> bytes) {
  std::lock_guard lock(freeSpaceMutex());
  freeSpaceOverride() = bytes;
}

void DataStoreCore::createMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName) {
  std::string text = getLocalizableStringForKey_withTable(titleKey);
  // The text is fixed on the calling thread in the language of that moment, while the presenter is
  // looked up when the block runs. Capturing this is sound because stores are never destroyed.
  ns::DispatchQueue::main()->async([this, text, imageName] {
    NoticePresenter presenter;
    {
      std::lock_guard lock(mutex_);
      // Copied under the lock and called outside it, since a presenter that asks the store for a
      // text would otherwise lock mutex_ twice.
      presenter = noticePresenter_;
    }
    if (presenter) {
      presenter(text, imageName);
    } else {
      ns::Log("notice: " + text);
    }
  });
}

void DataStoreCore::setNoticePresenter(NoticePresenter presenter) {
  std::lock_guard lock(mutex_);
  noticePresenter_ = std::move(presenter);
}

// ---- notices and dialogs

std::string DataStoreCore::getPreferredLanguage() {
  auto main = ns::Bundle::mainBundle();
  if (!main) return {};
  auto preferred = main->preferredLocalizations();
  std::string first = preferred.empty() ? std::string() : preferred.front();
  // The bundle may report zh-Hans while its table holds traditional writing; the translation of
  // this one key tells the two apart.
  if (first == "zh-Hans" && main->localizedStringForKey_value_table("保存", "", "") == "儲存") return "zh-Hant";
  return first;
}
