// The state and machinery both data stores have, one instance per
// generation: the new store (PXDData) and the old one (KMData) each stand on
// their own, and code in common/ reads the instance of the generation it
// serves.
//
// So far it holds what the shared utilities and the launch ask of the
// stores: the user's language choice and the localised texts it selects, the
// free disk space, the notice box the stores show, the server settings and
// the generation flag kept in the settings file, the OEM configuration, the
// customer edition and the device facts.
//
// A store is published before it loads (the OEM configuration and the
// settings file), under a re-entrant lock, so that code the loading runs may
// ask for the store being set up.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/LockedValue.h"
#include "common/store/StoreWorkingState.h"
#include "platform/foundation/Value.h"

namespace ns {
class Bundle;
}

enum class StoreGeneration { New, Old };

// ---- what the notice and dialog state below refers to
namespace ns {
class Timer;
}
namespace ui {
class View;
}
class MyDefineViewCore;
class RequestManagerCore;

class DataStoreCore : public StoreWorkingState {
 public:
  DataStoreCore() = default;
  virtual ~DataStoreCore() = default;
  DataStoreCore(const DataStoreCore&) = delete;
  DataStoreCore& operator=(const DataStoreCore&) = delete;

  static DataStoreCore& newGeneration();
  static DataStoreCore& oldGeneration();
  static DataStoreCore& forGeneration(StoreGeneration generation);
  static std::shared_ptr<DataStoreCore> sharedForGeneration(StoreGeneration generation);
  // The generation's store when it has been made; null otherwise (making
  // none: for code that must not be the first to make it).
  static std::shared_ptr<DataStoreCore> existingForGeneration(StoreGeneration generation);
  // The generation's store class (PXDData, KMData) makes its instance; until
  // one is set a plain core is made. Set before the first use.
  using Maker = std::function<std::shared_ptr<DataStoreCore>()>;
  static void setMakerForGeneration(StoreGeneration generation, Maker maker);
  // Tests only: forgets the generation's store, so that the next use makes
  // one as a fresh process would (holders of the old one keep it).
  static void forgetSharedForTesting(StoreGeneration generation);

  // ---- the OEM configuration: "CorvaneOEMConfig" of the package as the
  // store read it when it was made (empty when the file is missing).
  ns::Dictionary OEMConfig() const { return oemConfig_.get(); }

  // ---- server settings and the generation flag; the six session setters
  // also copy the value into the generation's request manager
  // The stored server address (nothing when no server was ever entered).
  std::optional<std::string> sIpAddress() const { return ipAddress_.get(); }
  virtual void setSIpAddress(std::optional<std::string> address);
  std::int64_t sPortKORP() const { return portKORP_.load(); }
  virtual void setSPortKORP(std::int64_t port);
  std::int64_t sPortVLSPFORMAT() const { return portVLSPFORMAT_.load(); }
  virtual void setSPortVLSPFORMAT(std::int64_t port);
  bool sUseHttps() const { return useHttps_.load(); }
  // The server the store signs in at as the account's caches name it
  // ("host:port", the host in lower case); nothing without an address.
  std::optional<std::string> accountServer() const;
  virtual void setSUseHttps(bool on);
  // Second copy of the two ports; 0 answers the package configuration's
  // "ports" entry (read anew each time).
  std::uint64_t sKORPPort() const;
  void setSKORPPort(std::uint64_t port) { sKORPPort_.store(port); }
  std::uint64_t sVLSPFormatPort() const;
  void setSVLSPFormatPort(std::uint64_t port) { sVLSPFormatPort_.store(port); }
  // "%@@%@" of the account and the enterprise name ("(null)" for a missing one).
  std::string currentUser() const;
  // The signed-in user's id and the session's token.
  std::optional<std::string> sUserId() const { return userId_.get(); }
  void setSUserId(std::optional<std::string> userId);
  std::optional<std::string> sTokenId() const { return tokenId_.get(); }
  void setSTokenId(std::optional<std::string> tokenId);
  bool sFlagIsLogin() const { return flagIsLogin_.load(); }
  virtual void setSFlagIsLogin(bool on) { flagIsLogin_.store(on); }
  // The server's raw "server_version".
  std::optional<std::string> serverVersion() const { return serverVersion_.get(); }
  void setServerVersion(std::optional<std::string> version) { serverVersion_.set(std::move(version)); }
  // The generation flag as the store keeps and saves it.
  bool isNewBigVersion() const { return isNewBigVersion_.load(); }
  virtual void setIsNewBigVersion(bool on) { isNewBigVersion_.store(on); }
  // Whether a port pair is spoken to with HTTPS: in the Kestro edition the
  // customer entry's "IsHttps" (missing: NO); otherwise plain HTTP only for
  // exactly 9998 and 9123.
  bool checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) const;
  // The server was reachable at the last request; while NO the session road
  // answers every run at once without the network (and a probe is sent).
  bool sIsAvailableNetwork() const { return isAvailableNetwork_.load(); }
  void setSIsAvailableNetwork(bool on) { isAvailableNetwork_.store(on); }
  // An error alert is on screen: batch operations show no further one.
  bool isAlertAppeared() const { return isAlertAppeared_.load(); }
  void setIsAlertAppeared(bool on) { isAlertAppeared_.store(on); }

  // ---- the customer edition
  bool isKestro() const { return isKestro_.load(); }
  void setIsKestro(bool on) { isKestro_.store(on); }
  // The customer entry of the OEM configuration; nothing when the build has none.
  std::optional<ns::Dictionary> certifyCustomerMessageDic() const { return certifyCustomerMessageDic_.get(); }
  void setCertifyCustomerMessageDic(std::optional<ns::Dictionary> entry) {
    certifyCustomerMessageDic_.set(std::move(entry));
  }
  // The customer entry's certified address "ip" and mark "CertifyMark" in
  // place of the URL's host, in front of its port; nothing for a URL without
  // a port.
  std::optional<std::string> modifyKestroUrl(const std::string& url) const;

  // ---- device facts and launch state
  // The feature guide's progress ("GuideFunction" of the user defaults).
  std::optional<std::string> currentGuideIndex() const { return currentGuideIndex_.get(); }
  void setCurrentGuideIndex(std::optional<std::string> index) { currentGuideIndex_.set(std::move(index)); }
  bool isSupportFaceID() const { return supportFaceID_.load(); }
  void setIsSupportFaceID(bool on) { supportFaceID_.store(on); }
  bool isSupportFingerprint() const { return supportFingerprint_.load(); }
  void setIsSupportFingerprint(bool on) { supportFingerprint_.store(on); }
  bool isShowedVersionUpdateMessage() const { return showedVersionUpdateMessage_.load(); }
  void setIsShowedVersionUpdateMessage(bool on) { showedVersionUpdateMessage_.store(on); }

  // ---- the settings file: Documents/"Data.txt", a property-list dictionary
  // that both stores read and write.
  static std::string settingsFilePath();
  // Reads the server settings, the sign-in flag and the generation flag
  // back (absent keys: signed out, flag NO, ports 9999 and 9124, HTTPS by
  // the port rule unless "UseHttps" is present). The server address comes
  // from the older layout's "ip" until the server store restores it.
  virtual void initDataFromFile();
  // Writes this store's keys ("bIsLogin", "isNewBigVersion", "UseHttps",
  // "korp", "vlspformat", and "ip" while the address is kept only here) into
  // the settings file, atomically; keys the store does not hold yet are kept
  // as they are. Any queue. False when the file could not be written (the
  // old one stays). A store class that keeps every key writes its own.
  virtual bool saveDataToFile();

  // ---- transfers the previous process left running
  // Stops them; there are no transfers yet, so it only counts the calls.
  void pauseUpload_Preview();
  std::size_t pauseUpload_PreviewCount() const { return pauseCount_.load(); }

  // The language chosen in the client: 0 follow the device, 1 simplified
  // Chinese, 2 traditional Chinese, 3 English; nothing when never chosen.
  std::optional<std::int64_t> languageType() const;
  void setLanguageType(std::optional<std::int64_t> type);

  // The text for the key in the chosen language (the package's language
  // folder and its "Localizable" table), otherwise in the package's default
  // table; the key itself when no text exists. The table is not consulted.
  // What the generation's checks tell of a server that answered with
  // nothing its request can read (source text): the server answered, so
  // never a failed connection's words. Empty for a store of no generation.
  virtual std::string answeredFailureText() const { return {}; }
  std::string getLocalizableStringForKey_withTable(std::string_view key,
                                                   std::optional<std::string_view> table = std::nullopt) const;
  // The name the organisation gives the package ("KAppName" of the OEM
  // configuration), else the translated "Corvane".
  std::string applicationName() const;

  // Free bytes of the file system that holds the application's home; -1
  // when it cannot be queried.
  static std::int64_t freeDiskSpaceInBytes();
  // Tests: answer this instead of asking the file system (nothing: ask it).
  static void setFreeDiskSpaceForTesting(std::optional<std::int64_t> bytes);

  // A short notice: the localised text of the key in the store's notice box;
  // the face image ("笑脸" success, "哭脸" failure) goes with it and is not
  // shown. Returns at once; the box is shown from the main queue.
  void createMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName);
  // The notice box that shows them (the notice toolkit installs itself);
  // nothing installed: the text goes to the log.
  using NoticePresenter = std::function<void(const std::string& text, const std::string& imageName)>;
  void setNoticePresenter(NoticePresenter presenter);

  // ---- notices and dialogs (the notice toolkit, the same-name notice, the
  // rename dialog). Main thread only, as the toolkit uses them.
  // A screen's own one-second notice is on screen; screens test and set it,
  // the toolkit's delayed removals clear it.
  bool isMyDefineViewAppeared() const { return myDefineViewAppeared_; }
  void setIsMyDefineViewAppeared(bool on) { myDefineViewAppeared_ = on; }
  // A same-name notice is on screen: no notice box is created meanwhile.
  bool isrenameDefineViewAppeared() const { return renameDefineViewAppeared_; }
  void setIsrenameDefineViewAppeared(bool on) { renameDefineViewAppeared_ = on; }
  // The one pending removal timer of notice boxes, shared by every toolkit
  // instance of the generation; a new one replaces (invalidates) it.
  std::shared_ptr<ns::Timer> dismissTimer_myDefineView() const { return dismissTimerMyDefineView_; }
  void setDismissTimer_myDefineView(std::shared_ptr<ns::Timer> timer) { dismissTimerMyDefineView_ = std::move(timer); }
  // The same-name notice's removal timer.
  std::shared_ptr<ns::Timer> dismissTimer_renameAlertView() const { return dismissTimerRenameAlertView_; }
  void setDismissTimer_renameAlertView(std::shared_ptr<ns::Timer> timer) {
    dismissTimerRenameAlertView_ = std::move(timer);
  }
  // The store's long-lived toolkit for its short notices, and the one that
  // shows the same-name notice.
  std::shared_ptr<MyDefineViewCore> myDefineView() const { return myDefineView_; }
  void setMyDefineView(std::shared_ptr<MyDefineViewCore> toolkit) { myDefineView_ = std::move(toolkit); }
  std::shared_ptr<MyDefineViewCore> renameAlertView() const { return renameAlertView_; }
  void setRenameAlertView(std::shared_ptr<MyDefineViewCore> toolkit) { renameAlertView_ = std::move(toolkit); }
  // The rename or input dialog on screen (null when none).
  std::shared_ptr<ui::View> singleRenameView() const { return singleRenameView_; }
  void setSingleRenameView(std::shared_ptr<ui::View> dialog) { singleRenameView_ = std::move(dialog); }
  // The server enables the outside online-spreadsheet app (the pull-down
  // menu's fourth row). The new store keeps the server's answer; a store
  // that does not ask says NO.
  virtual bool enable_dirozorododuFlag() const { return false; }
  // The new generation's feature guide is on screen (the old generation has
  // no guide: its store keeps nothing).
  virtual bool isGuidingFunction() const { return false; }
  virtual void setIsGuidingFunction(bool value) { (void)value; }
  // The package's first preferred localisation ("zh-Hans", "en", ...),
  // except that "zh-Hans" is answered as "zh-Hant" when the package's own
  // text for "保存" reads "儲存".
  static std::string getPreferredLanguage();

 protected:
  // The reader and writer of the settings file both stores share.
  friend class SettingsFile;
  std::atomic<std::uint64_t> sKORPPort_{0};
  std::atomic<std::uint64_t> sVLSPFormatPort_{0};
  // The generation's request manager the session setters copy into (none:
  // no copy).
  virtual RequestManagerCore* sessionRequestManager() const { return nullptr; }
  // The ports and the HTTPS choice as the settings file gives them: 9999
  // and 9124 for absent ports, HTTPS by the port rule unless "UseHttps" is
  // present (then its integer value not 0).
  void readServerSettingsFromFile(const ns::Dictionary& file);
  // A language folder of the package ("zh-Hans") as a bundle, made once;
  // null when the package has none.
  std::shared_ptr<ns::Bundle> languageBundle(const std::string& language) const;

 private:
  void loadOnCreation();

  mutable std::mutex mutex_;
  std::optional<std::int64_t> languageType_;
  LockedValue<ns::Dictionary> oemConfig_;
  LockedValue<std::optional<std::string>> ipAddress_;
  LockedValue<std::optional<std::string>> userId_;
  LockedValue<std::optional<std::string>> tokenId_;
  LockedValue<std::optional<std::string>> serverVersion_;
  LockedValue<std::optional<ns::Dictionary>> certifyCustomerMessageDic_;
  LockedValue<std::optional<std::string>> currentGuideIndex_;
  std::atomic<std::int64_t> portKORP_{9999};
  std::atomic<std::int64_t> portVLSPFORMAT_{9124};
  std::atomic<bool> useHttps_{true};
  std::atomic<bool> flagIsLogin_{false};
  std::atomic<bool> isNewBigVersion_{false};
  std::atomic<bool> isKestro_{false};
  std::atomic<bool> isAvailableNetwork_{true};
  std::atomic<bool> isAlertAppeared_{false};
  std::atomic<bool> supportFaceID_{false};
  std::atomic<bool> supportFingerprint_{false};
  std::atomic<bool> showedVersionUpdateMessage_{false};
  std::atomic<std::size_t> pauseCount_{0};
  NoticePresenter noticePresenter_;
  // Language folder bundles by package path and language, so that a table is
  // read once.
  mutable std::map<std::string, std::shared_ptr<ns::Bundle>> languageBundles_;

  // ---- notices and dialogs
  bool myDefineViewAppeared_ = false;
  bool renameDefineViewAppeared_ = false;
  std::shared_ptr<ns::Timer> dismissTimerMyDefineView_;
  std::shared_ptr<ns::Timer> dismissTimerRenameAlertView_;
  std::shared_ptr<MyDefineViewCore> myDefineView_;
  std::shared_ptr<MyDefineViewCore> renameAlertView_;
  std::shared_ptr<ui::View> singleRenameView_;
};
