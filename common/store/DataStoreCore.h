// The state and machinery both data stores have, one instance per
// generation: the new store (PXDData) and the old one (KMData) each stand on
// their own, and code in common/ reads the instance of the generation it
// serves.
//
// So far it holds what the shared utilities ask of the stores: the user's
// language choice and the localised texts it selects, the free disk space,
// and the notice box the stores show.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Bundle;
}

enum class StoreGeneration { New, Old };

class DataStoreCore {
 public:
  static DataStoreCore& newGeneration();
  static DataStoreCore& oldGeneration();
  static DataStoreCore& forGeneration(StoreGeneration generation);

  // The language chosen in the client: 0 follow the device, 1 simplified
  // Chinese, 2 traditional Chinese, 3 English; nothing when never chosen.
  std::optional<std::int64_t> languageType() const;
  void setLanguageType(std::optional<std::int64_t> type);

  // The text for the key in the chosen language (the package's language
  // folder and its "Localizable" table), otherwise in the package's default
  // table; the key itself when no text exists. The table is not consulted.
  std::string getLocalizableStringForKey_withTable(std::string_view key,
                                                   std::optional<std::string_view> table = std::nullopt) const;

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

 private:
  std::shared_ptr<ns::Bundle> languageBundle(const std::string& language) const;

  mutable std::mutex mutex_;
  std::optional<std::int64_t> languageType_;
  NoticePresenter noticePresenter_;
  // Language folder bundles by package path and language, so that a table is
  // read once.
  mutable std::map<std::string, std::shared_ptr<ns::Bundle>> languageBundles_;
};
