// Listing and search answers merged into a document tree on a real store:
// the hits first (their search details stay unsaved), then the folder's
// listing, a relisting with every other entry gone, the top-level listing,
// and one save. Each input starts from the same small tree.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/model/ObjectModels.h"
#include "common/store/TreeMerge.h"
#include "fuzz/ScratchFolder.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/requests/entry/PXDSearchRequestConverter.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "tests/newgen/TreeRecords.h"

namespace {

// Copies the node pointers into the list type the merges take as the old records. It is called
// right before each merge, so a merge is handed a list of its own, with the children as they stand
// at that moment.
TreeMerge::Records recordsOf(const std::vector<std::shared_ptr<DocRelation>>& nodes) {
  return TreeMerge::Records(nodes.begin(), nodes.end());
}

// The folder is made on the first call and stays until the process ends, so the inputs of one
// process share a path and mergeAnswer has to clear it itself.
const std::string& storeFolder() {
  static const ScratchFolder folder("fuzz-listing-merge");
  return folder.path;
}

void mergeAnswer(const std::optional<ns::Data>& body) {
  // The database the previous input left goes before the store is opened. If it stayed, its rows
  // would mix with the new tree and a result would depend on which inputs ran earlier.
  std::filesystem::remove_all(storeFolder());
  std::filesystem::create_directories(storeFolder());
  auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(ObjectModels::folderStructModel());
  if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(
          cd::StoreType::SQLite, "", storeFolder() + "/FolderStruct.sqlite", {}))
    std::abort();
  auto context = cd::ManagedObjectContext::create(cd::ConcurrencyType::MainQueue);
  context->setPersistentStoreCoordinator(coordinator);

  auto library = treerecords::node(context, "/", "/", -1, nullptr);
  auto root = treerecords::insert<RootFolderDetail>(context);
  root->setDocType(1);
  library->docDetail()->setRootFolderDetail(root);
  // Below the library node stands F with the children A and B. A alone gets a download record,
  // tied to it by the same docID, so the merges meet one child with something attached and one
  // without.
  auto folder = treerecords::node(context, "gns://F", "gns://F", -1, library);
  auto kept = treerecords::node(context, "gns://F/A", "gns://F/A", 1, folder);
  auto download = treerecords::insert<DocDownload>(context);
  download->setDocID("gns://F/A");
  kept->setDocDownload(download);
  treerecords::node(context, "gns://F/B", "gns://F/B", 2, folder);
  // Saved before the first merge, so the answers are merged into stored records and not into
  // pending inserts. The input has played no part yet, so a failure here is one of the setup and
  // ends the process.
  if (!context->save()) std::abort();

  const TreeMerge::Tree tree{context, true, [] {}};
  auto search = PXDSearchRequestConverter::convert(body);
  // front() needs a non-empty array, so an answer without groups of hits skips the search step and
  // goes on to the listings.
  if (search && search->isArray() && !search->array().empty()) {
    const ns::Value& hits = search->array().front()["docs"];
    if (hits.isArray()) {
      for (const ns::Value& hit : hits.array()) {
        if (!hit.isDictionary()) continue;
        if (auto node = TreeMerge::updateSearchRecord(context, hit.dictionary()))
          TreeMerge::updateSearchDocRelationFromDocRelation(context, node);
      }
    }
  }
  auto entries = PXDListRequestConverter::convert(body);
  if (entries && entries->isArray()) {
    auto old = recordsOf(folder->children());
    TreeMerge::mergeFolderListing(tree, entries->array(), folder, old, true);
    ns::Array fewer;
    // Keeps the entries at even positions: of five, those at 0, 2 and 4 stay. With a single entry
    // the second listing equals the first, which makes it a plain repeat.
    for (std::size_t i = 0; i < entries->array().size(); i += 2) fewer.push_back(entries->array()[i]);
    // Read again because the first merge may have changed the children; the earlier list would
    // describe the folder as it was before.
    old = recordsOf(folder->children());
    TreeMerge::mergeFolderListing(tree, fewer, folder, old, true);
  }
  auto top = PXDListDocumentRootRequestConverter::convert(body);
  if (top && top->isArray()) {
    auto old = recordsOf(library->children());
    TreeMerge::mergeTopLevelListing(tree, top->array(), library, old, true);
  }
  context->save();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mergeAnswer(ns::Data(data, data + size));
  return 0;
}
