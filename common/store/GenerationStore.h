// What the two data-store classes (PXDData, KMData) share: each is the
// shared core instance of its generation, made as that class, with the
// store's class operations. Each class defines registerClass in its own
// source file and calls it there before main, so that common code asking for
// the generation's store before anyone names the class still gets one of
// that class; sharedInstance names registerClass, which links that file in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>

#include "common/helpers/PXUtility.h"
#include "common/store/DataStoreCore.h"

template <class Store, StoreGeneration Generation>
class GenerationStore : public DataStoreCore {
 public:
  // Made on first use and never nil; making it reads the OEM configuration
  // and the settings file.
  static std::shared_ptr<Store> sharedInstance() {
    [[maybe_unused]] static const bool registered = (Store::registerClass(), true);
    auto store = std::dynamic_pointer_cast<Store>(DataStoreCore::sharedForGeneration(Generation));
    if (!store) throw std::logic_error("a data store was made before its class was registered");
    return store;
  }
  // Stops the uploads and the preview download that are running (the
  // program entry calls it for what the previous process left running).
  static void pauseUpload_Preview() { sharedInstance()->DataStoreCore::pauseUpload_Preview(); }
  // The store's HTTPS rule for a port pair.
  static bool checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
    return sharedInstance()->DataStoreCore::checkIsUseHttpsKorpPort_VlspPort(korpPort, vlspPort);
  }
  // YES when the first version is at least the second (PXUtility's rule).
  static bool compareVersionIsBiggerFirstNumBer_SecondNumber(const std::optional<std::string>& first,
                                                             const std::optional<std::string>& second) {
    return PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(first, second);
  }
  // The Kestro rewrite of a request address with the store's customer entry.
  static std::optional<std::string> modifyKestroUrl(const std::string& url) {
    return sharedInstance()->DataStoreCore::modifyKestroUrl(url);
  }

 protected:
  static void makeStoresOfThisClass() {
    DataStoreCore::setMakerForGeneration(Generation, [] { return std::make_shared<Store>(); });
  }
};
