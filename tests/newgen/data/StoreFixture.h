// The new store made over the application package, for the store's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"

class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store_ = PXDData::sharedInstance();
  }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }
  std::shared_ptr<PXDData> store_;
};
