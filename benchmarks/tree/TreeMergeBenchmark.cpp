// A folder listing of 10,000 or 100,000 entries (a tenth of them folders,
// the rest files; the count is each benchmark's argument) merged into an
// empty folder of the document tree on the real model, then the folder's
// children read back and the same listing merged again unchanged, with
// either generation's merge rules (the old ones give every new node the
// transfer and history records of its id) on a main-queue context, as the
// program merges, and on a private-queue one; and the
// folder screen's part: its fetch of the merged folder (folders first, then
// files, each sorted by name) against the plain fetch of its children
// (sorted_vs_plain), and the rows a phone shows first, beside the old
// generation's folder screen doing the same (old_vs_new). The raw
// baseline does the least SQLite work on the store's own tables: the rows
// inserted in one transaction, and the children with their details read by
// one statement; the merge's figures are given as multiples of it.
//
//   build-release/benchmarks/tree/tree_benchmark [--benchmark_filter=/100000]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "benchmarks/ScratchDir.h"
#include "common/browser/FavoriteMarks.h"
#include "common/model/FolderStructEntities.h"
#include "common/model/ObjectModels.h"
#include "common/store/TreeFetch.h"
#include "common/store/TreeMerge.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/PersistentStoreCoordinator.h"

namespace {

constexpr int kFolderEvery = 10;

const ns::Array& listing(int count) {
  static std::map<int, ns::Array> made;
  auto& entries = made[count];
  if (entries.empty()) {
    ns::Array& out = entries;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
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
  }
  return entries;
}

// Each benchmark at both listing sizes.
void bySize(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(100000); }

// The merge at both sizes, by rules (0 new, 1 old) and context (0 main
// queue, 1 private queue).
void bySizeRulesAndContext(benchmark::internal::Benchmark* b) {
  b->ArgNames({"entries", "old_rules", "private_queue"})->ArgsProduct({{10000, 100000}, {0, 1}, {0, 1}});
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh document tree in the folder, and a context on it.
std::pair<std::shared_ptr<cd::PersistentStoreCoordinator>, std::shared_ptr<cd::ManagedObjectContext>> openTreeStore(
    const ScratchDir& dir, cd::ConcurrencyType concurrency) {
  auto model = ObjectModels::folderStructModel();
  model->finalize();
  auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
  ns::ErrorPtr error;
  if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(
          cd::StoreType::SQLite, "", dir.file("FolderStruct.sqlite"), {}, &error))
    throw std::runtime_error(error->localizedDescription());
  auto context = cd::ManagedObjectContext::create(concurrency);
  context->setPersistentStoreCoordinator(coordinator);
  context->setMergePolicy(cd::MergePolicy::MergeByPropertyObjectTrump);
  return {coordinator, context};
}

void FolderListingMergeThenRelist(benchmark::State& state) {
  const ns::Array& entries = listing(static_cast<int>(state.range(0)));
  const TreeMerge::Rules rules = state.range(1) ? TreeMerge::Rules::oldGeneration() : TreeMerge::Rules::newGeneration();
  const auto concurrency = state.range(2) ? cd::ConcurrencyType::PrivateQueue : cd::ConcurrencyType::MainQueue;
  double firstSeconds = 0, fetchSeconds = 0, relistSeconds = 0;
  std::size_t children = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    auto [coordinator, context] = openTreeStore(dir, concurrency);
    ns::ErrorPtr error;
    std::shared_ptr<DocRelation> folder;
    context->performBlockAndWait([&] {
      folder = std::dynamic_pointer_cast<DocRelation>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context));
      folder->setDocID("gns://LIB/F");
      context->save(&error);
    });
    const TreeMerge::Tree tree{context, true, nullptr, rules};
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    TreeMerge::Records none;
    TreeMerge::mergeFolderListing(tree, entries, folder, none, true);
    firstSeconds += secondsSince(start);

    start = std::chrono::steady_clock::now();
    auto old = TreeFetch::runTemplate(context, "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", "gns://LIB/F"}});
    fetchSeconds += secondsSince(start);
    children = old.size();

    start = std::chrono::steady_clock::now();
    TreeMerge::mergeFolderListing(tree, entries, folder, old, true);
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
BENCHMARK(FolderListingMergeThenRelist)->Apply(bySizeRulesAndContext)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of a phone's folder screen on first show: 667 points less the
// bars, 68 points a row.
constexpr std::size_t kFirstRows = 8;

// One generation's folder screen: its fetch of the folder (with its rules)
// and its first rows.
struct ScreenRun {
  double fetchSeconds = 0, rowsSeconds = 0;
  std::size_t shown = 0;
};

template <class Cell>
void fetchAndFirstRows(const std::shared_ptr<cd::ManagedObjectContext>& context,
                       const std::shared_ptr<DocRelation>& folder, const TreeFetch::Rules& rules, int count,
                       ScreenRun& run) {
  auto start = std::chrono::steady_clock::now();
  TreeFetch::FolderContents contents =
      TreeFetch::folderContents(context, folder, TreeFetch::Rows::FoldersAndFiles, true, rules);
  run.fetchSeconds += secondsSince(start);
  if (contents.lists.empty() || contents.lists.front().size() != static_cast<std::size_t>(count))
    throw std::runtime_error("the fetch lost entries");
  start = std::chrono::steady_clock::now();
  const auto& rows = contents.lists.front();
  for (std::size_t i = 0; i < kFirstRows; ++i) {
    auto row = Cell::initWithObject_stateFlag(rows[i], Cell::identifier());
    benchmark::DoNotOptimize(row);
  }
  run.rowsSeconds += secondsSince(start);
  run.shown = rows.size();
}

// Both generations' folder screens on the same merged folder, in turns (the
// order alternating each iteration so neither always meets a warm cache):
// the new screen's figures, the old screen's (old fetch rules, old rows),
// and the old over the new.
void FolderScreenFetchAndFirstRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ScratchDir dir;
  auto [coordinator, context] = openTreeStore(dir, cd::ConcurrencyType::MainQueue);
  ns::ErrorPtr error;
  auto folder = std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context));
  folder->setDocID("gns://LIB/F");
  context->save(&error);
  TreeMerge::Records none;
  TreeMerge::mergeFolderListing(TreeMerge::Tree{context, true, nullptr}, listing(count), folder, none, true);

  const TreeFetch::Rules newRules = TreeFetch::Rules::newGeneration();
  const TreeFetch::Rules oldRules = TreeFetch::Rules::oldGeneration();
  ScreenRun newScreen, oldScreen;
  double plainSeconds = 0;
  bool oldFirst = false;
  for (auto _ : state) {
    if (oldFirst) fetchAndFirstRows<yvCategoryCell>(context, folder, oldRules, count, oldScreen);
    fetchAndFirstRows<PXDCategoryCell>(context, folder, newRules, count, newScreen);
    if (!oldFirst) fetchAndFirstRows<yvCategoryCell>(context, folder, oldRules, count, oldScreen);
    oldFirst = !oldFirst;

    auto start = std::chrono::steady_clock::now();
    auto plain = TreeFetch::runTemplate(context, "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", "gns://LIB/F"}});
    plainSeconds += secondsSince(start);
    if (plain.size() != static_cast<std::size_t>(count)) throw std::runtime_error("the plain fetch lost entries");
  }
  const auto n = static_cast<double>(state.iterations());
  const double newTotal = newScreen.fetchSeconds + newScreen.rowsSeconds;
  const double oldTotal = oldScreen.fetchSeconds + oldScreen.rowsSeconds;
  state.counters["fetch_ms"] = benchmark::Counter(newScreen.fetchSeconds * 1000 / n);
  state.counters["plain_fetch_ms"] = benchmark::Counter(plainSeconds * 1000 / n);
  state.counters["sorted_vs_plain"] = benchmark::Counter(plainSeconds > 0 ? newScreen.fetchSeconds / plainSeconds : 0);
  state.counters["first_rows_ms"] = benchmark::Counter(newScreen.rowsSeconds * 1000 / n);
  state.counters["old_fetch_ms"] = benchmark::Counter(oldScreen.fetchSeconds * 1000 / n);
  state.counters["old_first_rows_ms"] = benchmark::Counter(oldScreen.rowsSeconds * 1000 / n);
  state.counters["old_vs_new"] = benchmark::Counter(newTotal > 0 ? oldTotal / newTotal : 0);
  state.counters["entries"] = static_cast<double>(newScreen.shown);
  if (oldScreen.shown != newScreen.shown) throw std::runtime_error("the two screens fetched apart");
}
BENCHMARK(FolderScreenFetchAndFirstRows)->Apply(bySize)->Unit(benchmark::kMillisecond)->UseRealTime();

// The favourites check that follows every listing: its answer for 10,000
// listed entries applied to the tree (one fetch for all the ids, one save),
// every other entry's mark turning. Beside it the merge of the same listing
// into the folder, the time the check should stay within.
void FavoriteCheckAnswerApplied(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const ns::Array& entries = listing(count);
  ScratchDir dir;
  auto [coordinator, context] = openTreeStore(dir, cd::ConcurrencyType::PrivateQueue);
  ns::ErrorPtr error;
  std::shared_ptr<DocRelation> folder;
  context->performBlockAndWait([&] {
    folder = std::dynamic_pointer_cast<DocRelation>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context));
    folder->setDocID("gns://LIB/F");
    context->save(&error);
  });
  const TreeMerge::Tree tree{context, true, nullptr};
  TreeMerge::Records none;
  auto start = std::chrono::steady_clock::now();
  TreeMerge::mergeFolderListing(tree, entries, folder, none, true);
  const double mergeSeconds = secondsSince(start);

  std::vector<browser::FavoriteMark> marks[2];
  for (int turn = 0; turn < 2; ++turn)
    for (int i = 0; i < count; ++i)
      marks[turn].push_back({"gns://LIB/F/" + std::to_string(i), (i % 2 == 0) == (turn == 0)});
  double applySeconds = 0;
  std::size_t changed = 0;
  int turn = 0;
  for (auto _ : state) {
    start = std::chrono::steady_clock::now();
    changed = browser::applyFavoriteMarks(context, marks[turn]);
    applySeconds += secondsSince(start);
    if (changed == 0) throw std::runtime_error("the answer changed no mark");
    turn = 1 - turn;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["apply_ms"] = benchmark::Counter(applySeconds * 1000 / n);
  state.counters["merge_ms"] = benchmark::Counter(mergeSeconds * 1000);
  state.counters["apply_vs_merge"] = benchmark::Counter(mergeSeconds > 0 ? applySeconds / n / mergeSeconds : 0);
  state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(FavoriteCheckAnswerApplied)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's file made by the store itself, so that the raw statements run
// on its real tables and indexes; holds the folder row, key 1.
std::string makeEmptyStore(const ScratchDir& dir) {
  const std::string path = dir.file("FolderStruct.sqlite");
  auto model = ObjectModels::folderStructModel();
  model->finalize();
  auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
  ns::ErrorPtr error;
  if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(cd::StoreType::SQLite, "", path, {},
                                                                                &error))
    throw std::runtime_error(error->localizedDescription());
  auto context = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
  context->setPersistentStoreCoordinator(coordinator);
  context->performBlockAndWait([&] {
    auto folder = std::dynamic_pointer_cast<DocRelation>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context));
    folder->setDocID("gns://LIB/F");
    context->save(&error);
  });
  return path;
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// The store's columns for what a listing entry fills in.
void RawSQLiteInsertThenRead(benchmark::State& state) {
  const ns::Array& entries = listing(static_cast<int>(state.range(0)));
  double insertSeconds = 0, readSeconds = 0;
  std::size_t rowsRead = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    const std::string path = makeEmptyStore(dir);
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db);
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* relation = nullptr;
    sqlite3_stmt* detail = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO \"DocRelation\" (_pk, _opt, \"doc_i_d\", \"parent\") VALUES (?, 1, ?, 1)",
                             -1, &relation, nullptr), db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO \"DocDetail\" (_pk, _opt, \"doc_name\", \"data_size\", \"rev\", \"modified\", "
                             "\"client__mtime\", \"attr\", \"doc_relation\") VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &detail, nullptr), db);
    std::int64_t key = 2;
    for (const auto& value : entries) {
      const ns::Dictionary& entry = *value.dictionaryPtr();
      const std::string id = entry.get("docid").string();
      sqlite3_bind_int64(relation, 1, key);
      sqlite3_bind_text(relation, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(relation), db);
      sqlite3_reset(relation);
      const std::string name = entry.get("name").string();
      const std::string rev = entry.get("rev").string();
      sqlite3_bind_int64(detail, 1, key);
      sqlite3_bind_text(detail, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(detail, 3, entry.get("size").integerValue());
      sqlite3_bind_text(detail, 4, rev.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(detail, 5, static_cast<double>(entry.get("modified").integerValue()) / 1e6);
      sqlite3_bind_double(detail, 6, static_cast<double>(entry.get("client_mtime").integerValue()) / 1e6);
      sqlite3_bind_int64(detail, 7, entry.get("attr").integerValue());
      sqlite3_bind_int64(detail, 8, key);
      check(sqlite3_step(detail), db);
      sqlite3_reset(detail);
      ++key;
    }
    sqlite3_finalize(relation);
    sqlite3_finalize(detail);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    insertSeconds += secondsSince(start);

    start = std::chrono::steady_clock::now();
    sqlite3_stmt* read = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT r._pk, r.\"doc_i_d\", d._pk, d.\"doc_name\", d.\"data_size\", d.\"rev\", "
                             "d.\"modified\", d.\"client__mtime\", d.\"attr\" FROM \"DocRelation\" r "
                             "LEFT JOIN \"DocDetail\" d ON d.\"doc_relation\" = r._pk WHERE r.\"parent\" = 1",
                             -1, &read, nullptr), db);
    rowsRead = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      ++rowsRead;
      for (int c = 0; c < 9; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(read, c));
    }
    sqlite3_finalize(read);
    benchmark::DoNotOptimize(bytes);
    readSeconds += secondsSince(start);

    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["insert_ms"] = benchmark::Counter(insertSeconds * 1000 / n);
  state.counters["read_ms"] = benchmark::Counter(readSeconds * 1000 / n);
  state.counters["rows"] = static_cast<double>(rowsRead);
}
BENCHMARK(RawSQLiteInsertThenRead)->Apply(bySize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
