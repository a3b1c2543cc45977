// A folder's listing from the local Corvane (in this process, on its own
// threads, over loopback HTTP) to the folder screen's first rows: the list
// request and its answer, the converter, the merge into the tree, the
// screen's sorted fetch and the rows a phone shows first. Three listings:
// 6,000 and 60,000 plain entries (a tenth folders), and 60,000 of which one
// folder's name is 64 MiB long (longer than any path the device keeps; were
// it listed, it would be the first row). Each iteration lists into an empty
// folder of the tree, on the real clock; the local server's own work is in
// the figures. Counters:
//   listing_ms     the median time of one listing to its first rows
//   us_per_entry   that time per entry (the same at 6,000 and 60,000 when
//                  the handling is linear in the listing's size)
//   vs_plain       for the long name: the median of its time / the plain
//                  listing's of the same count, both run in each iteration
//
//   build-release/benchmarks/listing/listing_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "benchmarks/ScratchDir.h"
#include "benchmarks/SignedInStore.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace {

constexpr int kFolderEvery = 10;
constexpr std::size_t kLongNameBytes = 64u << 20;
// The rows of a phone's folder screen on first show.
constexpr std::size_t kFirstRows = 8;

struct World {
  ScratchDir home;
  std::unique_ptr<corvane::test::TestCorvane> server;
  std::string documents;
};

World& world() {
  static World* w = [] {
    auto* made = new World;
    made->server = signedInLocalCorvane(made->home, [](corvane::test::TestCorvane& server) { server.addEntryResources(); });
    made->documents = made->server->organisation().entryAtNamePath("Alice/Documents")->docid;
    return made;
  }();
  return *w;
}

// A folder on the server holding `count` entries; the first folder's name
// is `longName` bytes long when that is not 0. Made once per shape.
std::string serverFolder(int count, std::size_t longName) {
  World& w = world();
  auto& org = w.server->organisation();
  const std::string name = "listing-" + std::to_string(count) + "-" + std::to_string(longName);
  if (auto there = org.entryAtNamePath("Alice/Documents/" + name)) return there->docid;
  const std::string folder = org.addFolder(w.documents, name).docid;
  for (int i = 0; i < count; ++i) {
    if (i == 0 && longName > 0) {
      org.addFolder(folder, std::string(longName, 'a'));
    } else if (i % kFolderEvery == 0) {
      org.addFolder(folder, "Folder " + std::to_string(i));
    } else {
      org.addFile(folder, "file" + std::to_string(i) + ".docx", "x");
    }
  }
  return folder;
}

std::shared_ptr<DocRelation> treeFolder(const std::string& docid) {
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", docid}});
  if (!found.empty()) return std::dynamic_pointer_cast<DocRelation>(found.front());
  auto folder = std::dynamic_pointer_cast<DocRelation>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
  folder->setDocID(docid);
  context->save();
  return folder;
}

PXDData::Records children(const std::string& docid) {
  return PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", docid}});
}

// One listing of the folder to its first rows, into an empty folder of the
// tree (emptied afterwards, untimed): the seconds it took.
double listOnce(const std::string& docid) {
  auto folder = treeFolder(docid);
  const auto start = std::chrono::steady_clock::now();
  auto request = PXDListRequest::initWithGNS(docid);
  auto outcome = request->sendRequestAndWait(*request->sendRequestNativeSync(), std::string("OpenCategory"));
  if (!outcome.isSuccess()) throw std::runtime_error("the listing failed");
  auto entries = PXDListRequestConverter::convert(outcome.data);
  if (!entries || !entries->isArray()) throw std::runtime_error("the listing has no entries");
  auto old = children(docid);
  PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(), folder, old,
                                                                                      true);
  auto contents = PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation(
      "FETCH_CHILD_BY_PARENT", std::nullopt, folder);
  if (contents.lists.empty()) throw std::runtime_error("the folder screen has no rows");
  const auto& rows = contents.lists.front();
  for (std::size_t i = 0; i < std::min(kFirstRows, rows.size()); ++i) {
    auto row = PXDCategoryCell::initWithObject_stateFlag(rows[i], PXDCategoryCell::identifier());
    benchmark::DoNotOptimize(row);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto listed = children(docid);
  PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(ns::Array{}, folder, listed,
                                                                                      true);
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PlainListingToFirstRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string docid = serverFolder(count, 0);
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(listOnce(docid));
    state.SetIterationTime(times.back());
  }
  state.counters["listing_ms"] = median(times) * 1000;
  state.counters["us_per_entry"] = median(times) * 1e6 / count;
}
BENCHMARK(PlainListingToFirstRows)->Arg(6000)->Arg(60000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void LongNameListingToFirstRows(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string plain = serverFolder(count, 0);
  const std::string docid = serverFolder(count, kLongNameBytes);
  std::vector<double> times, ratios;
  for (auto _ : state) {
    const double mine = listOnce(docid);
    const double base = listOnce(plain);
    times.push_back(mine);
    ratios.push_back(mine / base);
    state.SetIterationTime(mine);
  }
  state.counters["listing_ms"] = median(times) * 1000;
  state.counters["us_per_entry"] = median(times) * 1e6 / count;
  state.counters["vs_plain"] = median(ratios);
}
BENCHMARK(LongNameListingToFirstRows)->Arg(60000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The network worker may still be finishing; exit handlers would tear the
  // transfer library down under it, so the folders go first.
  ScratchDir::removeAll();
  ns::quickExit(0);
}
