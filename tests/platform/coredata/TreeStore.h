// A model shaped like the document tree (nodes, their details, library
// roots, search data, download records), its fetch templates, and a store
// fixture with raw SQLite access to check what really is in the file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

using ObjectPtr = std::shared_ptr<cd::ManagedObject>;
using Objects = std::vector<ObjectPtr>;

struct TreeModelOptions {
  // What a later version of the model adds: an attribute, an entity and an
  // index over two attributes.
  bool laterVersion = false;
  // An older file whose docDetail.attr was a text.
  bool attrAsText = false;
};
std::shared_ptr<cd::ManagedObjectModel> makeTreeModel(TreeModelOptions options = {});

class TreeStoreTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string storePath() const { return dir.file("FolderStruct.sqlite"); }
  std::shared_ptr<cd::PersistentStoreCoordinator> openCoordinator(TreeModelOptions model = {},
                                                                  cd::StoreOptions options = {},
                                                                  ns::ErrorPtr* error = nullptr);
  std::shared_ptr<cd::ManagedObjectContext> makeContext(cd::ConcurrencyType type,
                                                        const std::shared_ptr<cd::PersistentStoreCoordinator>& c);

  // A node with its detail under the parent (nullptr: none).
  ObjectPtr addEntry(const std::shared_ptr<cd::ManagedObjectContext>& context, const std::string& docID,
                     const std::string& name, long long size, const ObjectPtr& parent);
  Objects fetch(const std::string& templateName, ns::Dictionary variables,
                const std::shared_ptr<cd::ManagedObjectContext>& context = nullptr);
  static std::vector<std::string> docIDs(const Objects& nodes);
  static std::vector<std::string> docNames(const Objects& nodes);

  // What the file holds, read with a connection of its own.
  long long rowCount(const std::string& table) const;
  std::vector<std::string> textColumn(const std::string& sql) const;
  void rawExec(const std::string& sql) const;

  TempDir dir;
  std::shared_ptr<cd::PersistentStoreCoordinator> coordinator;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

}  // namespace corvane::test
