// 10,000 tree entries (100 folders of 99 files, each a node and its detail)
// inserted through a context and saved once, then all of them changed and
// saved once more; beside it the same rows written straight into SQLite in
// one transaction with prepared statements.
//
//   build-release/benchmarks/coredata/coredata_benchmark
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/ScratchDir.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 99;
constexpr int kEntries = kFolders * (kFilesPerFolder + 1);

struct Entry {
  std::string docID;
  std::string name;
  long long size;
  int parent;  // index of the folder entry, -1 for none
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = [] {
    std::vector<Entry> out;
    out.reserve(kEntries);
    for (int f = 0; f < kFolders; ++f) {
      int folder = static_cast<int>(out.size());
      std::string folderID = "gns://LIB/" + std::to_string(f);
      out.push_back({folderID, "Folder " + std::to_string(f), -1, -1});
      for (int i = 0; i < kFilesPerFolder; ++i)
        out.push_back({folderID + "/" + std::to_string(i), "file" + std::to_string(i) + ".docx", 1000L * i, folder});
    }
    return out;
  }();
  return list;
}

std::shared_ptr<cd::ManagedObjectModel> treeModel() {
  auto model = std::make_shared<cd::ManagedObjectModel>();
  auto& relation = model->addEntity("DocRelation");
  relation.addAttribute("docID", cd::AttributeType::String).setIndexed(true);
  relation.addRelationship("parent", "DocRelation", false).setInverseName("children");
  relation.addRelationship("children", "DocRelation", true)
      .setInverseName("parent")
      .setDeleteRule(cd::DeleteRule::Cascade);
  relation.addRelationship("docDetail", "DocDetail", false)
      .setInverseName("docRelation")
      .setDeleteRule(cd::DeleteRule::Cascade);
  auto& detail = model->addEntity("DocDetail");
  detail.addAttribute("docName", cd::AttributeType::String);
  detail.addAttribute("dataSize", cd::AttributeType::Integer64);
  detail.addAttribute("rev", cd::AttributeType::String);
  detail.addAttribute("modified", cd::AttributeType::Date);
  detail.addRelationship("docRelation", "DocRelation", false).setInverseName("docDetail");
  return model;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ContextInsertThenUpdate(benchmark::State& state) {
  double insertSeconds = 0, updateSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(treeModel());
    ns::ErrorPtr error;
    if (!coordinator->addPersistentStoreWithType_configuration_URL_options_error(
            cd::StoreType::SQLite, "", dir.file("FolderStruct.sqlite"), {}, &error))
      throw std::runtime_error(error->localizedDescription());
    auto context = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->setMergePolicy(cd::MergePolicy::MergeByPropertyObjectTrump);
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<cd::ManagedObject>> nodes, details;
    nodes.reserve(kEntries);
    details.reserve(kEntries);
    for (const Entry& e : entries()) {
      auto node = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocRelation", context);
      auto detail = cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocDetail", context);
      node->setValue_forKey(e.docID, "docID");
      detail->setValue_forKey(e.name, "docName");
      detail->setValue_forKey(e.size, "dataSize");
      detail->setValue_forKey("1", "rev");
      node->setObject_forKey(detail, "docDetail");
      if (e.parent >= 0) node->setObject_forKey(nodes[static_cast<std::size_t>(e.parent)], "parent");
      nodes.push_back(node);
      details.push_back(detail);
    }
    if (!context->save(&error)) throw std::runtime_error(error->localizedDescription());
    insertSeconds += secondsSince(start);

    start = std::chrono::steady_clock::now();
    const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(1767225600);
    for (std::size_t i = 0; i < details.size(); ++i) {
      details[i]->setValue_forKey("2", "rev");
      details[i]->setValue_forKey(now, "modified");
      details[i]->setValue_forKey(entries()[i].size + 1, "dataSize");
    }
    if (!context->save(&error)) throw std::runtime_error(error->localizedDescription());
    updateSeconds += secondsSince(start);

    state.PauseTiming();
    nodes.clear();
    details.clear();
    context.reset();
    coordinator.reset();
    state.ResumeTiming();
  }
  state.counters["insert_ms"] = benchmark::Counter(insertSeconds * 1000 / static_cast<double>(state.iterations()));
  state.counters["update_ms"] = benchmark::Counter(updateSeconds * 1000 / static_cast<double>(state.iterations()));
  state.counters["entries"] = kEntries;
}
BENCHMARK(ContextInsertThenUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

void RawSQLiteBatchedInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir;
    sqlite3* db = nullptr;
    check(sqlite3_open(dir.file("raw.sqlite").c_str(), &db), db);
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=DELETE;"
                       "CREATE TABLE DocRelation (pk INTEGER PRIMARY KEY, docID TEXT, parent INTEGER);"
                       "CREATE INDEX DocRelation_docID ON DocRelation (docID);"
                       "CREATE INDEX DocRelation_parent ON DocRelation (parent);"
                       "CREATE TABLE DocDetail (pk INTEGER PRIMARY KEY, docName TEXT, dataSize INTEGER, rev TEXT,"
                       " modified REAL, docRelation INTEGER);"
                       "CREATE INDEX DocDetail_docRelation ON DocDetail (docRelation);",
                       nullptr, nullptr, nullptr),
          db);
    state.ResumeTiming();

    sqlite3_stmt* node = nullptr;
    sqlite3_stmt* detail = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO DocRelation (pk, docID, parent) VALUES (?, ?, ?)", -1, &node, nullptr), db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO DocDetail (pk, docName, dataSize, rev, docRelation) VALUES (?, ?, ?, '1', ?)",
                             -1, &detail, nullptr),
          db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    long long pk = 1;
    for (const Entry& e : entries()) {
      sqlite3_bind_int64(node, 1, pk);
      sqlite3_bind_text(node, 2, e.docID.c_str(), -1, SQLITE_STATIC);
      if (e.parent >= 0)
        sqlite3_bind_int64(node, 3, e.parent + 1);
      else
        sqlite3_bind_null(node, 3);
      check(sqlite3_step(node), db);
      sqlite3_reset(node);
      sqlite3_bind_int64(detail, 1, pk);
      sqlite3_bind_text(detail, 2, e.name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(detail, 3, e.size);
      sqlite3_bind_int64(detail, 4, pk);
      check(sqlite3_step(detail), db);
      sqlite3_reset(detail);
      ++pk;
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(node);
    sqlite3_finalize(detail);

    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["entries"] = kEntries;
}
BENCHMARK(RawSQLiteBatchedInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
