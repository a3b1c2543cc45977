// What the internal-link suites stand on: the package's texts in English,
// a link prefix in the server configuration, a signed-in user, the device
// in Shanghai's zone and a document tree to take entries from.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "tests/newgen/TreeRecords.h"

class SharingFixture : public testing::Test {
 public:
  static constexpr const char* kPrefix = "corvane://link/";
  static constexpr const char* kUser = "u-me";

 protected:

  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store = PXDData::sharedInstance();
    store->setLanguageType(3);
    store->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", kPrefix}});
    PXDRequestManager::sharedManager()->setUserID(std::string(kUser));
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
    context = store->coreDataOperator()->managedObjectContext();
  }
  void TearDown() override {
    store->setLanguageType(std::nullopt);
    ns::Bundle::setMainBundlePath("");
  }

  std::shared_ptr<DocRelation> node(const std::string& docID, const std::string& name, std::int64_t size,
                                    const std::shared_ptr<DocRelation>& parent = nullptr) {
    return treerecords::node(context, docID, name, size, parent);
  }

  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
};
