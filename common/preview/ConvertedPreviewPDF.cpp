#include "common/preview/ConvertedPreviewPDF.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "common/helpers/PXUtility.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/FileServiceCall.h"
#include "common/store/CachePaths.h"
#include "common/store/DataStoreCore.h"
#include "common/store/UserPathManager.h"
#include "common/transfer/DownloadStageRun.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/StorageRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/quicklook/DocumentConverter.h"

// The copy a view was answered from, which the rest of its ranges are read
// from: the ranges of one document are of one copy, and are not a ticket
// each.
struct ServedConvertedCopy {
  std::string folder;
  std::string destination;
  bool kept = false;  // kept from before, not made for this view
};

namespace {

// The file-type table's office kinds: what the pages hand over for a copy.
const std::set<std::string, std::less<>>& officeKinds() {
  static const std::set<std::string, std::less<>> kinds = {
      "doc", "docx", "dot", "dotx", "docm", "xls", "xlsx", "xlsm", "xlt", "xltx", "ppt", "pptx",
      "pps", "ppsx", "pot", "potx", "rtf", "odt", "ods", "odp", "wps", "et",  "dps"};
  return kinds;
}

// What a conversion needs: the document's revision and kind, and the
// ticket's signed storage request.
struct Request {
  std::string docid;
  std::string rev;
  std::string type;
  ns::URLRequest storage{""};
  // The generation's row of the storage's answer to it.
  const TransferAnswers::Row* fetched = nullptr;
};

// How long the ticket and the storage request may take to answer.
constexpr double kTicketTimeout = 100;
constexpr double kStorageTimeout = 60;

// The page's ask: a POST whose JSON body names the shown document.
bool asksForShown(const ns::URLRequest& asked, const std::string& docid) {
  if (asked.HTTPMethod() != "POST" || !asked.HTTPBody()) return false;
  auto body = ns::JSONSerialization::JSONObjectWithData_options_error(*asked.HTTPBody());
  if (!body || !body->isDictionary()) return false;
  const ns::Value& asking = body->dictionary()["docid"];
  return asking.isString() && !docid.empty() && asking.string() == docid;
}

// Whether the page tells that the copy it was handed could not be loaded.
bool tellsUnloadable(const ns::URLRequest& asked) {
  auto body = ns::JSONSerialization::JSONObjectWithData_options_error(asked.HTTPBody().value_or(ns::Data{}));
  if (!body || !body->isDictionary()) return false;
  const ns::Value& told = body->dictionary()["unloadable"];
  return told.isBool() && told.boolValue();
}

// What the ticket answer gives the conversion, checked: the generation's
// ticket row's success, an office kind, and a storage request that is a
// plain http(s) GET. 0 when it holds, else the status the page is answered
// with.
int readTicket(const TransferAnswers::Table& answers, const RequestOutcome& outcome,
               const ConvertedPreviewPDF::Shown& shown, Request* request) {
  if (TransferAnswers::judge(answers, TransferAnswers::kDownloadTicket, outcome) != TransferAnswers::Verdict::Success)
    return 502;
  auto ticket = DownloadSteps::parseTicketAnswer(outcome.data);
  if (!ticket) return 502;
  request->fetched = &answers.row(TransferAnswers::kPreviewDocument);
  request->docid = shown.docid;
  request->rev = ticket->rev.value_or("");
  request->type = ns::lowercaseString(DownloadSteps::pathExtension(ticket->name.value_or(shown.name)));
  if (!ConvertedPreviewPDF::isOfficeKind(request->type)) return 415;
  auto url = ns::URL::URLWithString(ticket->storage.url);
  const std::string scheme = url && url->scheme() ? *url->scheme() : std::string();
  if (ticket->storage.methodCode != StorageRequests::methodCodeOf("GET") || (scheme != "http" && scheme != "https"))
    return 502;
  request->storage = PXUtility::requestWithTimeout(kStorageTimeout, ticket->storage.url, ticket->storage.methodCode,
                                                   ticket->storage.headFields, std::nullopt);
  // The fetch writes no more than the document holds: its ticket's size, or
  // without one the most any copy is made from.
  request->storage.setAnswerLengthLimit(ticket->size && *ticket->size > 0
                                            ? *ticket->size
                                            : static_cast<std::int64_t>(ql::DocumentConverter::kMostInflatedBytes));
  return 0;
}

void answer(const std::shared_ptr<wk::URLSchemeTask>& task, int status, const ns::Data& body,
            const std::string& type, const std::string& contentRange = {}) {
  ns::Dictionary fields{{"Content-Type", ns::Value(type)},
                        {"Content-Length", ns::Value(std::to_string(body.size()))},
                        {"Cache-Control", ns::Value("no-store")}};
  if (!contentRange.empty()) fields.set("Content-Range", ns::Value(contentRange));
  task->didReceiveResponse(ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
      task->request().URLString(), status, "HTTP/1.1", std::move(fields)));
  task->didReceiveData(body);
  task->didFinish();
}

// The one range of bytes a page's ask names ("bytes=from-" or
// "bytes=from-to"); none when it names none, or several, or names them
// otherwise.
struct AskedRange {
  std::uint64_t from = 0;
  std::optional<std::uint64_t> to;  // the last byte, when told
};

std::optional<std::uint64_t> decimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::optional<AskedRange> askedRange(const ns::URLRequest& asked) {
  auto header = asked.valueForHTTPHeaderField("Range");
  constexpr std::string_view kUnit = "bytes=";
  if (!header || header->compare(0, kUnit.size(), kUnit) != 0) return std::nullopt;
  const std::string_view spec = std::string_view(*header).substr(kUnit.size());
  const std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto from = decimal(spec.substr(0, dash));
  if (!from) return std::nullopt;
  AskedRange range{*from, std::nullopt};
  if (dash + 1 < spec.size()) {
    range.to = decimal(spec.substr(dash + 1));
    if (!range.to || *range.to < *from) return std::nullopt;
  }
  return range;
}

// The most a range answer holds: a page asks a few MiB at a time, and one
// that asks more reads on from where the answer ends.
constexpr std::uint64_t kLongestRangeAnswer = 8u << 20;

void answerFailure(const std::shared_ptr<wk::URLSchemeTask>& task, int status) {
  const std::string text = "{\"status\":" + std::to_string(status) + "}";
  answer(task, status, ns::Data(text.begin(), text.end()), "application/json");
}

// The ticket's and the document's requests, through the program's own URL
// loading, with none of the page's.
std::shared_ptr<ns::URLSession> session() {
  static auto made = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::ephemeralSessionConfiguration());
  return made;
}

// One copy in the making per destination: every ask for it waits for it.
class Conversions {
 public:
  using Done = std::function<void(int status)>;

  static Conversions& shared() {
    static Conversions conversions;
    return conversions;
  }

  void make(const Request& request, const std::string& destination, Done done) {
    auto [it, fresh] = jobs_.try_emplace(destination);
    it->second.jobs.push_back(std::move(done));
    if (!fresh) return;
    auto busy = std::make_shared<ns::ActivityToken>("converting a document for its preview");
    const std::string source = fetchedPath();
    it->second.fetched = source;
    const std::string type = request.type;
    const TransferAnswers::Row* fetchRow = request.fetched;
    ns::FileManager::defaultManager()->removeItemAtPath_error(source);
    removeLeftovers();
    // The ticket's signed request, through the program's own URL loading.
    auto task = session()->downloadTaskWithRequest_completionHandler(
        request.storage,
        [this, destination, source, type, busy, fetchRow](std::optional<std::string> location,
                                                           ns::URLResponsePtr response, ns::ErrorPtr error) {
          // Nothing resumes this fetch: what a cut left of it goes now.
          if (const ns::Value* resume = error ? error->userInfo().find(ns::NSURLSessionDownloadTaskResumeData) : nullptr;
              resume && resume->isData())
            DownloadStageRun::removePartialFileOf(resume->data());
          // The bytes are the converter's to read: the status alone decides.
          bool fetched = fetchRow &&
                         TransferAnswers::judge(*fetchRow, RequestOutcome{std::nullopt, response, error}) ==
                             TransferAnswers::Verdict::Success &&
                         location && ns::FileManager::defaultManager()->moveItemAtPath_toPath_error(*location, source);
          ns::DispatchQueue::main()->async([this, destination, source, type, busy, fetched] {
            if (!fetched) {
              ns::Log("A document for its preview could not be fetched");
              ns::FileManager::defaultManager()->removeItemAtPath_error(source);
              return finish(destination, 502);
            }
            ql::DocumentConverter::shared().convert(
                source, type, destination, [this, destination, source, busy](std::optional<std::string> failure) {
                  ns::FileManager::defaultManager()->removeItemAtPath_error(source);
                  if (failure) ns::Log("A document could not be converted for its preview: " + *failure);
                  else keepOnly(destination);
                  finish(destination, failure ? 422 : 200);
                });
          });
        });
    task->resume();
  }

 private:
  // The copies of the document's earlier revisions go.
  static void keepOnly(const std::string& destination) {
    std::error_code ec;
    const std::filesystem::path kept(destination);
    for (const auto& item : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
      if (item.path() == kept || item.path().extension() != ".pdf") continue;
      std::filesystem::remove(item.path(), ec);
    }
  }

  void finish(const std::string& destination, int status) {
    auto it = jobs_.find(destination);
    if (it == jobs_.end()) return;
    auto waiting = std::move(it->second.jobs);
    {
      std::lock_guard lock(liveMutex());
      liveFetched().erase(it->second.fetched);
    }
    jobs_.erase(it);
    for (auto& done : waiting) done(status);
  }

  // Where a document fetched for its copy waits while it converts: a folder
  // of its own, so that what a killed process left there is found at once.
  static std::string fetchedFolder() { return ns::Sandbox::cachesDirectory() + "/ConvertedPreviewDocuments"; }
  static std::string fetchedPath() {
    static std::atomic<unsigned long> made{0};
    std::error_code ec;
    ns::File::ownFolder(fetchedFolder(), true);
    const std::string path =
        fetchedFolder() + "/" + std::to_string(getpid()) + "-" + std::to_string(++made) + ".download";
    std::lock_guard lock(liveMutex());
    liveFetched().insert(path);
    return path;
  }

  struct Copy {
    std::vector<Done> jobs;
    std::string fetched;
  };
  std::map<std::string, Copy> jobs_;

 public:
  static std::mutex& liveMutex() {
    static std::mutex m;
    return m;
  }
  // The fetched documents of the copies in the making.
  static std::set<std::string>& liveFetched() {
    static std::set<std::string> paths;
    return paths;
  }

  // What killed conversions left, off the main queue: their fetched
  // documents here and their work in the converter.
  static ns::DispatchQueue& sweeps() {
    static auto queue = ns::DispatchQueue::serial("converted previews' leftovers");
    return *queue;
  }
  static void removeLeftovers() {
    auto busy = std::make_shared<ns::ActivityToken>("removing what killed conversions left");
    sweeps().async([busy] {
      std::error_code ec;
      // Never through a link in the folder's place: what it names is no one's leftovers.
      if (!ns::File::ownFolder(fetchedFolder(), false)) return ql::DocumentConverter::shared().removeStaleWork();
      for (const auto& entry : std::filesystem::directory_iterator(fetchedFolder(), ec)) {
        std::lock_guard lock(liveMutex());
        if (liveFetched().count(entry.path().string())) continue;
        std::error_code removeError;
        std::filesystem::remove_all(entry.path(), removeError);
      }
      ql::DocumentConverter::shared().removeStaleWork();
    });
  }
};

// Whether the copy kept at `destination` can be handed to the page: a
// regular file in its own place that begins and ends as a whole PDF does,
// as the converter made it. Anything else there (empty, garbage, cut
// short, a pipe, a link, a folder) is removed, so that the copy is made
// again rather than failing every later open the same way.
bool keptCopyUsable(const std::string& destination) {
  std::error_code ec;
  if (std::filesystem::symlink_status(destination, ec).type() == std::filesystem::file_type::not_found) return false;
  if (ql::DocumentConverter::isWholePDF(destination)) return true;
  ns::Log("converted preview: the kept copy " + destination + " cannot be used; it is made again");
  std::filesystem::remove_all(destination, ec);
  return false;
}

// The shown document's copy, the kept one or one made now: `done` hears
// 200 once it lies at `destination` (and whether it was kept from before),
// else the status the page is answered with.
void ensureCopy(const Request& request, const std::string& destination,
                const std::function<void(int, bool kept)>& done) {
  // A copy is kept per revision; without one the copy cannot be told from
  // an older revision's, so it is made again.
  if (!request.rev.empty() && keptCopyUsable(destination)) return done(200, true);
  if (!ql::DocumentConverter::available()) return done(503, false);
  Conversions::shared().make(request, destination, [done](int status) { done(status, false); });
}

// The page's answer once its copy's making ended with `result`: the bytes
// it asks for, the whole when it names no range. A copy larger than a page
// is handed is shown only through its ranges.
void sendCopy(const std::shared_ptr<wk::URLSchemeTask>& task, const std::string& destination, int result) {
  if (task->isStopped()) return;
  if (result != 200) return answerFailure(task, result);
  const auto asked = askedRange(task->request());
  const auto size = ns::File::ownFileSize(destination);
  if (!size) return answerFailure(task, 422);
  if (!asked && *size <= kLongestRangeAnswer) {
    auto pdf = ns::File::readOwnFile(destination, kLongestRangeAnswer);
    if (!pdf) return answerFailure(task, 422);
    return answer(task, 200, *pdf, "application/pdf");
  }
  // A copy larger than one answer goes in ranges, from its start when the
  // page named none: the page reads the rest from the length told.
  const AskedRange range = asked.value_or(AskedRange{});
  if (range.from >= *size) return answerFailure(task, 416);
  const std::uint64_t last = std::min({range.to.value_or(*size - 1), *size - 1, range.from + kLongestRangeAnswer - 1});
  auto bytes = ns::File::readOwnRange(destination, range.from, last - range.from + 1);
  if (!bytes || bytes->empty()) return answerFailure(task, 422);
  const std::uint64_t end = range.from + bytes->size() - 1;
  answer(task, 206, *bytes, "application/pdf",
         "bytes " + std::to_string(range.from) + "-" + std::to_string(end) + "/" + std::to_string(*size));
}

void sendAndKeep(const std::shared_ptr<wk::URLSchemeTask>& task, const std::string& folder,
                 const std::string& destination, int result, bool kept,
                 const std::shared_ptr<ServedConvertedCopy>& served) {
  if (result == 200 && served) *served = ServedConvertedCopy{folder, destination, kept};
  sendCopy(task, destination, result);
}

void convertAndSend(const std::shared_ptr<wk::URLSchemeTask>& task, const Request& request, const std::string& folder,
                    const std::shared_ptr<ServedConvertedCopy>& served) {
  const std::string destination = ConvertedPreviewPDF::convertedPath(folder, request.docid, request.rev);
  ensureCopy(request, destination, [task, folder, destination, served](int result, bool kept) {
    sendAndKeep(task, folder, destination, result, kept, served);
  });
}

}  // namespace

namespace {

// Asks the shown document's ticket; `then` hears, on the main queue, 0
// and what the conversion needs, or the status its failure is answered with.
void askTicket(const TransferAnswers::Table& answers, const ns::URLRequest& ticket,
               const ConvertedPreviewPDF::Shown& shown, std::function<void(int, const Request&)> then) {
  session()
      ->dataTaskWithRequest_completionHandler(
          ticket, [&answers, shown, then = std::move(then)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                            ns::ErrorPtr error) {
            ns::DispatchQueue::main()->async([&answers, shown, then, data, response, error] {
              Request request;
              const int failed = readTicket(answers, RequestOutcome{data, response, error}, shown, &request);
              then(failed, request);
            });
          })
      ->resume();
}

// The shown document's ticket, then its copy, for the page's ask.
void fetchTicketAndSend(const TransferAnswers::Table& answers, const std::shared_ptr<wk::URLSchemeTask>& task,
                        const std::string& folder, const ConvertedPreviewPDF::Shown& shown,
                        const ConvertedPreviewPDF::TicketRequest& ticketOf,
                        const std::shared_ptr<ServedConvertedCopy>& served) {
  auto ticket = ticketOf ? ticketOf(shown) : std::nullopt;
  if (!ticket) return answerFailure(task, 502);
  askTicket(answers, *ticket, shown, [task, folder, served](int failed, const Request& request) {
    if (task->isStopped()) return;
    if (failed) {
      if (failed == 502) ns::Log("The ticket of a document for its preview could not be had");
      return answerFailure(task, failed);
    }
    convertAndSend(task, request, folder, served);
  });
}

}  // namespace

// The copy begun before the page asked: its ticket, then how its making
// ended (what the page's first ask is answered with, made once).
struct ConvertedPreviewPDF::Early {
  std::string folder;
  bool taken = false;
  bool ended = false;              // the ticket failed, or the making ended
  std::optional<Request> request;  // none when the ticket failed
  std::string destination;
  int result = 0;
  bool kept = false;
  std::vector<std::function<void()>> waiting;
  void end() {
    ended = true;
    for (auto& then : std::exchange(waiting, {})) then();
  }
};

ConvertedPreviewPDF::ConvertedPreviewPDF(std::function<std::string()> cacheFolder, Shown shown, TicketRequest ticket,
                                         const TransferAnswers::Table& answers)
    : answers_(answers),
      cacheFolder_(std::move(cacheFolder)),
      shown_(std::move(shown)),
      ticket_(std::move(ticket)),
      served_(std::make_shared<ServedConvertedCopy>()) {}

std::shared_ptr<ConvertedPreviewPDF> ConvertedPreviewPDF::forGeneration(StoreGeneration generation,
                                                                        const TransferAnswers::Table& answers,
                                                                        Shown shown,
                                                                        std::function<std::string()> ticketURL) {
  auto cacheFolder = [generation] {
    return generation == StoreGeneration::Old
               ? UserPathManager<StoreGeneration::Old>::getFileCacheURLWithForceCreate(true).path()
               : UserPathManager<StoreGeneration::New>::getFileCacheURLWithForceCreate(true).path();
  };
  auto ticket = [generation, ticketURL = std::move(ticketURL)](const Shown& document) -> std::optional<ns::URLRequest> {
    DataStoreCore& store = DataStoreCore::forGeneration(generation);
    const std::string url = ticketURL ? ticketURL() : std::string();
    if (url.empty()) return std::nullopt;
    ns::URLRequest request = FileServiceCall::post(
        url, DownloadSteps::ticketBody(document.docid, document.name, store.sIpAddress().value_or(""), store.sUseHttps()));
    request.setTimeoutInterval(kTicketTimeout);
    return request;
  };
  return std::make_shared<ConvertedPreviewPDF>(std::move(cacheFolder), std::move(shown), std::move(ticket), answers);
}

bool ConvertedPreviewPDF::isOfficeKind(std::string_view extension) { return officeKinds().count(extension) > 0; }

std::string ConvertedPreviewPDF::convertedPath(const std::string& cacheFolder, const std::string& docid,
                                               const std::string& rev) {
  return CachePaths::pathUnderRoot(
      cacheFolder, CachePaths::relativeCachePath(CachePaths::idFileName(rev, ".pdf"), docid, kCacheType));
}

void ConvertedPreviewPDF::begin() {
  if (early_ || shown_.docid.empty() || !isOfficeKind(ns::lowercaseString(DownloadSteps::pathExtension(shown_.name)))) return;
  const std::string folder = cacheFolder_ ? cacheFolder_() : std::string();
  auto ticket = ticket_ && !folder.empty() ? ticket_(shown_) : std::nullopt;
  if (!ticket) return;
  auto early = std::make_shared<Early>();
  early->folder = folder;
  early_ = early;
  auto busy = std::make_shared<ns::ActivityToken>("a document's copy begun for its preview");
  askTicket(answers_, *ticket, shown_, [early, busy](int failed, const Request& request) {
    if (failed) return early->end();
    early->request = request;
    early->destination = convertedPath(early->folder, request.docid, request.rev);
    ensureCopy(request, early->destination, [early, busy](int result, bool kept) {
      early->result = result;
      early->kept = kept;
      early->end();
    });
  });
}

void ConvertedPreviewPDF::webView_startURLSchemeTask(wk::WebView&, const std::shared_ptr<wk::URLSchemeTask>& task) {
  if (!asksForShown(task->request(), shown_.docid)) return answerFailure(task, 400);
  // A range it cannot read (several, one counted from the end) is refused
  // before anything is fetched or read, not answered with the whole.
  if (task->request().valueForHTTPHeaderField("Range") && !askedRange(task->request())) return answerFailure(task, 416);
  const std::string folder = cacheFolder_ ? cacheFolder_() : std::string();
  if (folder.empty()) return answerFailure(task, 503);
  // The page could not load the copy it was handed. One kept from before
  // may have been damaged where it lay: it goes, and is made once more. One
  // made for this view is not made again, so no page asks for ever.
  if (tellsUnloadable(task->request())) {
    const ServedConvertedCopy handed = std::exchange(*served_, ServedConvertedCopy{});
    if (!handed.kept || handed.folder != folder) return answerFailure(task, 422);
    ns::Log("converted preview: the page could not load the kept copy " + handed.destination + "; it is made again");
    std::error_code ec;
    std::filesystem::remove(handed.destination, ec);
    return fetchTicketAndSend(answers_, task, folder, shown_, ticket_, served_);
  }
  // A range after the first answer is of the copy that answered it, while
  // that copy lies in the same user's cache; gone, the page shows its failure.
  if (askedRange(task->request()) && !served_->destination.empty()) {
    if (served_->folder != folder || !ns::FileManager::defaultManager()->fileExistsAtPath(served_->destination))
      return answerFailure(task, 422);
    return sendCopy(task, served_->destination, 200);
  }
  // The first ask takes the copy begun for it, in the same user's cache;
  // any later one asks the ticket again, as the document may have changed.
  if (early_ && !early_->taken && early_->folder == folder) {
    early_->taken = true;
    auto take = [&answers = answers_, early = early_, task, folder, shown = shown_, ticket = ticket_,
                 served = served_] {
      if (task->isStopped()) return;
      if (early->request) return sendAndKeep(task, folder, early->destination, early->result, early->kept, served);
      fetchTicketAndSend(answers, task, folder, shown, ticket, served);
    };
    if (!early_->ended) return early_->waiting.push_back(std::move(take));
    return take();
  }
  fetchTicketAndSend(answers_, task, folder, shown_, ticket_, served_);
}

void ConvertedPreviewPDF::removeLeftovers() { Conversions::removeLeftovers(); }

void ConvertedPreviewPDF::whenLeftoversRemoved(std::function<void()> done) {
  Conversions::sweeps().async([done = std::move(done)]() mutable {
    ns::DispatchQueue::main()->async([done = std::move(done)] {
      if (done) done();
    });
  });
}
