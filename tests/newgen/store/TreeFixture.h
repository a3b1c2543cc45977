// The new store signed in over a sandbox of the test's own, with helpers
// that build nodes and listing entries and read the tree back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/kits/router/Router.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/store/StoreFixture.h"
#include "tests/support/SharedStoreHere.h"

// Counts the download list's reloads.
class CountingTransferTarget : public kit::RouterTarget {
 public:
  // The action lambda holds its own reference to the counter, so each reload adds to the number
  // the test reads through its copy of the pointer.
  explicit CountingTransferTarget(std::shared_ptr<int> counter) {
    addAction("Action_PXDDownloadReloadData", [counter](const ns::Value&) {
      ++*counter;
      return ns::Value();
    });
  }
};

class TreeFixture : public StoreFixture {
 public:
  // An empty result can mean a null node, a node with no detail or a name that was never set.
  // Tests that must tell these apart check the node first.
  static std::string nameOf(const std::shared_ptr<DocRelation>& n) {
    return n && n->docDetail() ? n->docDetail()->docName().value_or("") : "";
  }
  // A detached node gives "", while a node directly under a library root gives "/". The tests use
  // that difference to tell detaching from staying in the library.
  static std::string parentIDOf(const std::shared_ptr<DocRelation>& n) {
    return n && n->parent() ? n->parent()->docID().value_or("") : "";
  }

 protected:
  // The sign-in flag has to be set before a test merges anything, because a merge made while it is
  // false leaves the tree as it was.
  void SetUp() override {
    StoreFixture::SetUp();
    store = PXDData::sharedInstance();
    corvane::test::openSharedStoresHere(*store);
    store->setSFlagIsLogin(true);
    context = store->coreDataOperator()->managedObjectContext();
    reloads = std::make_shared<int>(0);
    // A lambda cannot capture a member by itself, so the pointer is copied to a local first. The
    // factory then owns a share of the counter and does not depend on the fixture object.
    auto counter = reloads;
    kit::Router::sharedInstance().registerTargetClass(
        "Target_PXDTransfer", [counter] { return std::make_shared<CountingTransferTarget>(counter); });
  }
  // The router is shared by the whole process, so a registration left behind would still be there
  // for the next test.
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDTransfer");
    StoreFixture::TearDown();
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }

  // The tests pass -1 as the size of a folder and a byte count for a file. A null parent makes a
  // node that hangs nowhere.
  std::shared_ptr<DocRelation> node(const std::string& docID, const std::string& name, std::int64_t size,
                                    const std::shared_ptr<DocRelation>& parent) {
    return treerecords::node(context, docID, name, size, parent);
  }

  // A library root of the type (docID "/").
  std::shared_ptr<DocRelation> libraryRoot(std::int64_t type) {
    auto r = node("/", "", -1, nullptr);
    auto root = insert<RootFolderDetail>();
    root->setDocType(type);
    r->docDetail()->setRootFolderDetail(root);
    return r;
  }

  // Takes the first match, so where two nodes share an id the caller cannot choose which one comes
  // back. No match gives null.
  std::shared_ptr<DocRelation> byID(const std::string& id) {
    auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", id}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }

  PXDData::Records childrenOf(const std::string& id) {
    return PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", id}});
  }

  std::size_t count(const char* entity) { return context->countForFetchRequest_error(cd::FetchRequest(entity)); }


  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::shared_ptr<int> reloads;
};
