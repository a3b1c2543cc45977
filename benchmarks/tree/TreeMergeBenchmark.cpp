// A folder listing of 10,000 entries (1,000 folders, 9,000 files) merged into
// an empty folder of the document tree on the real model, then the folder's
// children read back and the same listing merged again unchanged.
//
//   build/benchmarks/tree/tree_benchmark
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "benchmarks/ScratchDir.h"
#include "common/model/FolderStructEntities.h"
#include "common/model/ObjectModels.h"
#include "common/store/TreeFetch.h"
#include "common/store/TreeMerge.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/PersistentStoreCoordinator.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kFolderEvery = 10;

const ns::Array& listing() {
  static const ns::Array entries = [] {
    ns::Array out;
    out.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      const bool isFolder = i % kFolderEvery == 0;
      const long long modified = 1700000000000000LL + i * 1000000LL;
      out.emplace_back(ns::Dictionary{{"docid", "gns://LIB/F/" + std::to_string(i)},
                                      {"name", (isFolder ? "Folder " : "file") + std::to_string(i) + (isFolder ? "" : ".docx")},
                                      {"rev", "rev-" + std::to_string(i)},
                                      {"size", isFolder ? -1LL : 1000LL * i},
                                      {"attr", 0},
                                      {"modified", modified},
                                      {"client_mtime", modified - 5000000LL}});
    }
    return out;
  }();
  return entries;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FolderListingMergeThenRelist(benchmark::State& state) {
  double firstSeconds = 0, fetchSeconds = 0, relistSeconds = 0;
  std::size_t children = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    auto model = ObjectModels::folderStructModel();
    model->finalize();
    auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
    ns::ErrorPtr error;
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(
            cd::StoreType::SQLite, "", dir.file("FolderStruct.sqlite"), {}, &error))
      throw std::runtime_error(error->localizedDescription());
    auto context = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->setMergePolicy(cd::MergePolicy::MergeByPropertyObjectTrump);
    std::shared_ptr<DocRelation> folder;
    context->performBlockAndWait([&] {
      folder = std::dynamic_pointer_cast<DocRelation>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context));
      folder->setDocID("gns://LIB/F");
      context->save(&error);
    });
    const TreeMerge::Tree tree{context, true, nullptr};
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    TreeMerge::Records none;
    TreeMerge::mergeFolderListing(tree, listing(), folder, none, true);
    firstSeconds += secondsSince(start);

    start = std::chrono::steady_clock::now();
    auto old = TreeFetch::runTemplate(context, "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", "gns://LIB/F"}});
    fetchSeconds += secondsSince(start);
    children = old.size();

    start = std::chrono::steady_clock::now();
    TreeMerge::mergeFolderListing(tree, listing(), folder, old, true);
    relistSeconds += secondsSince(start);
    if (!old.empty() || context->hasChanges()) throw std::runtime_error("the relisting changed the tree");

    state.PauseTiming();
    folder.reset();
    old.clear();
    context.reset();
    coordinator.reset();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = benchmark::Counter(firstSeconds * 1000 / n);
  state.counters["fetch_children_ms"] = benchmark::Counter(fetchSeconds * 1000 / n);
  state.counters["relist_ms"] = benchmark::Counter(relistSeconds * 1000 / n);
  state.counters["children"] = static_cast<double>(children);
}
BENCHMARK(FolderListingMergeThenRelist)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
