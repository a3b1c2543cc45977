// The old store signed in over an emptied document tree, with helpers that
// build rows of the tree and read it back through the old store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/SharedStoreHere.h"

class OldTreeFixture : public testing::Test {
 public:
  static std::string nameOf(const std::shared_ptr<DocRelation>& n) {
    return n && n->docDetail() ? n->docDetail()->docName().value_or("") : "";
  }
  static std::string parentIDOf(const std::shared_ptr<DocRelation>& n) {
    return n && n->parent() ? n->parent()->docID().value_or("") : "";
  }

 protected:
  // The process's own sandbox, whose store the other suites use too: the
  // tree is emptied before and after.
  void SetUp() override {
    store = KMData::sharedInstance();
    corvane::test::openSharedStoresHere(*store);
    previousLogin_ = store->sFlagIsLogin();
    store->setSFlagIsLogin(true);
    context = store->coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context);
  }
  void TearDown() override {
    treerecords::clearTree(context);
    store->setSFlagIsLogin(previousLogin_);
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }
  std::shared_ptr<DocRelation> node(const std::string& docID, const std::string& name, std::int64_t size,
                                    const std::shared_ptr<DocRelation>& parent = nullptr) {
    return treerecords::node(context, docID, name, size, parent);
  }
  // A row with a root-folder detail of the old type number.
  std::shared_ptr<DocRelation> rootRow(const std::string& docID, const std::string& name, std::int64_t size,
                                       std::int64_t docType, const std::shared_ptr<DocRelation>& parent = nullptr) {
    auto r = node(docID, name, size, parent);
    auto root = insert<RootFolderDetail>();
    root->setDocType(docType);
    r->docDetail()->setRootFolderDetail(root);
    return r;
  }
  std::shared_ptr<DocRelation> byID(const std::string& id) {
    auto found = KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", id}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }
  KMData::Records childrenOf(const std::string& id) {
    return KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", id}});
  }
  std::size_t count(const char* entity) { return context->countForFetchRequest_error(cd::FetchRequest(entity)); }

  std::shared_ptr<KMData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;

 private:
  bool previousLogin_ = false;
};
