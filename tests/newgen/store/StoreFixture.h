// A sandbox of the test's own, and an operator over its documents folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

// Gives each test a temporary home and builds operators over the tree store in its documents
// folder. The sandbox home is switched before the standard defaults are reset, and TearDown
// restores the earlier home and resets them again, so a derived fixture has to call both base
// methods. Operators made within one test share a store path, so a second one can read what the
// first saved.
class StoreFixture : public testing::Test {
 protected:
  void SetUp() override {
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    // The defaults are the home's too: none an earlier test set decide this one.
    ns::UserDefaults::resetStandardUserDefaults();
  }
  void TearDown() override {
    ns::Sandbox::setHome(previousHome_);
    ns::UserDefaults::resetStandardUserDefaults();
  }

  std::string documents() const { return ns::Sandbox::documentsDirectory(); }
  std::string treeStorePath() const { return documents() + "/FolderStruct.sqlite"; }

  std::shared_ptr<PXDCoreDataOperator> makeOperator() {
    return PXDCoreDataOperator::initWithDataModel_dataBaseURL(
        "FolderStruct", ns::URL::fileURLWithPath(documents() + "/FolderStruct.sqlite"));
  }

  // Keeps the order of the records, so a test can compare a sorted fetch with a plain list of ids.
  static std::vector<std::string> docIDsOf(const PXDFetchTemplateRunner::Records& records) {
    std::vector<std::string> ids;
    for (const auto& r : records) ids.push_back(r->valueForKey("docID").stringValue());
    return ids;
  }

  corvane::test::TempDir home_;
  std::string previousHome_;
};
