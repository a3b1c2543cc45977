// The download ticket of the file service and the storage service its signed
// addresses point at: the file's object, the watermark stage and the
// watermarked copy.
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <strings.h>

#include "platform/foundation/URL.h"
#include "platform/security/Digest.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/ServerText.h"
#include "tests/support/StepFailures.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// What tests set and what the storage handlers record, read and changed under mu. The handlers
// share ownership of it, and the setters may make it before the storage service exists.
struct TestCorvane::DownloadState {
  mutable std::mutex mu;
  std::string signingKey;
  std::chrono::seconds lifetime{3600};
  // Takes the place of the computed expiry. It is signed as given, so text that is no number still
  // passes the signature check and is then refused as expired.
  std::optional<std::string> expiresText;
  std::string host = "127.0.0.1";
  // With nothing set, a request demands one X-Storage-Object line; an empty list demands none.
  std::optional<std::vector<std::string>> headerLines;
  bool needWatermarkAnswered = true;
  StepFailures<DownloadStage, DownloadFailure> failures;
  // Stage → how many of its answers are a portal's page, counted off.
  std::map<DownloadStage, std::size_t> pages;
  // What each signature was handed out with: its demanded header lines.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> issued;
  // Object path → the revision (and for copies the text) it was published for.
  std::map<std::string, std::string> published;
  // Docid → the bytes a test chose; a docid without an entry gets the default text, which names
  // the revision.
  std::map<std::string, ContentRef> watermarkedCopies;
  // Docid → how often its content was filled with a pattern, so that each refill gets a seed of
  // its own.
  std::map<std::string, std::uint64_t> generations;
  // Object path → the refusal its requests get.
  std::map<std::string, StorageRefusal> refusals;
  // These flags bend range answers: the whole object, a range that starts at the first byte, or a
  // Content-Range with a false total.
  bool ignoresRanges = false;
  std::optional<ServerResponse::RunOn> runsOn;
  bool rangesFromStart = false;
  bool wrongTotal = false;
  // Docid → the "size" its tickets give instead of its length (nothing: none).
  std::map<std::string, std::optional<std::uint64_t>> ticketSizes;
};

namespace {

constexpr int kDownloadPermissionBit = 4;

// The part after the last slash: "a/b/c" gives "c". It also takes storage paths, where
// "/objects/c-watermarked" gives "c-watermarked".
std::string downloadObjectKey(const std::string& docid) {
  const auto slash = docid.rfind('/');
  return slash == std::string::npos ? docid : docid.substr(slash + 1);
}

// A fixed run of bytes per seed, written to disk chunk by chunk: the bytes
// of two seeds differ almost everywhere, so a resumed download that mixes
// two contents shows.
ContentRef downloadPattern(std::uint64_t size, std::uint64_t seed) {
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  // The state carries on from chunk to chunk through the reference, so the bytes depend on seed
  // and position, not on chunk sizes. It is a local, so the generator must not be called after
  // this function returns.
  return StoredContent::generated(size, [&x](char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // These shifts turn zero into zero, so a state of zero would fill the rest of the file with
      // zero bytes.
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      data[i] = static_cast<char>(x >> 24);
    }
  });
}

// Hashes the docid and adds the generation, so the same file and generation always give the same
// bytes, and the next generation gives others.
std::uint64_t downloadSeed(const std::string& docid, std::uint64_t generation) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : docid) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h + generation;
}

// HMAC-SHA256 as hex: 32 bytes become 64 digits.
std::string signatureOf(const std::string& key, const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), md, &length);
  return sec::hexString(sec::ByteView(md, length));
}

// A change of verb, path or expiry breaks the signature. The header lines are not part of this
// text; they are kept per signature in the state and compared separately.
std::string signedText(const std::string& verb, const std::string& path, const std::string& expires) {
  return verb + "\n" + path + "\n" + expires;
}

// A header line of an "authrequest" the client sends: exactly one ": ".
std::optional<std::pair<std::string, std::string>> demandedHeader(const std::string& line) {
  // "X-Storage-Object: c" gives a name and a value; a line with no ": " or with two of them gives
  // nothing.
  const auto at = line.find(": ");
  if (at == std::string::npos || line.find(": ", at + 2) != std::string::npos) return std::nullopt;
  return std::make_pair(line.substr(0, at), line.substr(at + 2));
}

bool isLoopbackName(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0;
}

std::string defaultWatermarkedCopy(const OrgEntry& e) {
  return "%PDF-1.4\n% watermarked copy of " + e.name + " revision " + e.rev + "\n%%EOF\n";
}

// The code an object storage names a refusal of this status with.
std::string storageErrorCode(int status) {
  switch (status) {
    case 403: return "AccessDenied";
    case 404: return "NoSuchKey";
    case 416: return "InvalidRange";
    case 500: return "InternalError";
    case 503: return "ServiceUnavailable";
    default: return "Error" + std::to_string(status);
  }
}

// Issuing and checking an address both use this clock, so their expiry times compare directly.
std::int64_t realSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The path depends on the docid alone, not on the revision, so a changed file is served at the
// same address path.
std::string TestCorvane::storageObjectPath(const std::string& docid) {
  return "/objects/" + downloadObjectKey(docid);
}

std::string TestCorvane::watermarkedObjectPath(const std::string& docid) {
  return "/objects/" + downloadObjectKey(docid) + "-watermarked";
}

std::string TestCorvane::watermarkStagePath(const std::string& docid) {
  return "/watermark/" + downloadObjectKey(docid);
}

// Gives -1 when the address has no query or no Expires in it.
std::int64_t TestCorvane::expiresOf(const std::string& url) {
  const auto q = url.find('?');
  if (q == std::string::npos) return -1;
  for (const auto& [key, value] : text::parseQuery(url.substr(q + 1)))
    if (key == "Expires") return ns::integerValueOfText(value);
  return -1;
}

// Made on first use, so tests can set failures or limits before the storage service starts. The
// signing key is random for each instance, so an address signed by one does not hold at another.
TestCorvane::DownloadState& TestCorvane::downloadState() const {
  if (!download_) {
    download_ = std::make_shared<DownloadState>();
    download_->host = options_.address;
    unsigned char key[32];
    if (RAND_bytes(key, sizeof key) != 1) throw std::runtime_error("no random signing key");
    download_->signingKey.assign(reinterpret_cast<const char*>(key), sizeof key);
  }
  return *download_;
}

TestServer& TestCorvane::storage() {
  if (!storage_) throw std::logic_error("the storage service starts with addDownloadResources");
  return *storage_;
}

void TestCorvane::startStorage() {
  if (storage_) return;
  // Makes the state before the server exists, because the request handlers use download_ without
  // checking it.
  downloadState();
  TestServerOptions o;
  o.name = "storage";
  o.https = options_.https;
  o.certificate = options_.certificate;
  o.failTestOnViolation = options_.failTestOnViolation;
  o.keepsConnections = options_.keepsConnections;
  o.address = options_.address;
  o.routes = storageRoutes();
  storage_ = std::make_unique<TestServer>(std::move(o));
}

// Needs startStorage to have run, as both pointers are used unchecked. The result is the verb, the
// address and then the header lines, taken from the argument, else from the test's setting, else
// from the default.
ns::Array TestCorvane::signStorageRequest(const std::string& verb, const std::string& path,
                                          const std::vector<std::string>* lines) const {
  DownloadState& state = *download_;
  const TestServer& storage = *storage_;
  std::lock_guard lock(state.mu);
  // At real second 1000 with a lifetime of 3600 the address expires at 4600. The signature covers
  // this plain text, while the address carries it percent-encoded.
  const std::string expires = state.expiresText.value_or(std::to_string(realSecondsNow() + state.lifetime.count()));
  const std::string signature = signatureOf(state.signingKey, signedText(verb, path, expires));
  const auto& unreserved = ns::URLCharacterSet::URLUnreservedCharacterSet();
  std::string url = std::string(storage.https() ? "https" : "http") + "://" + state.host + ":" +
                    std::to_string(storage.port()) + path + "?KeyId=corvane-test&Expires=" +
                    ns::percentEncode(expires, unreserved) + "&Signature=" + signature;
  const std::vector<std::string> given =
      lines ? *lines
            : state.headerLines.value_or(std::vector<std::string>{"X-Storage-Object: " + downloadObjectKey(path)});
  ns::Array request{ns::Value(verb), ns::Value(url)};
  // Two requests for the same verb, path and second have the same signature, so the list is
  // emptied first and the latest demands replace the earlier ones.
  auto& demanded = state.issued[signature];
  demanded.clear();
  for (const std::string& line : given) {
    // A malformed line still goes to the client, but is not demanded back from it.
    request.push_back(ns::Value(line));
    if (auto header = demandedHeader(line)) demanded.push_back(*header);
  }
  return request;
}

// Recomputes the signature from the request's own method, path and expiry, then checks the expiry
// and last the demanded headers. On false the refusal is already written, and the caller must
// return.
bool TestCorvane::storageSignatureHolds(const ServerRequest& in, ServerResponse& out) const {
  DownloadState& state = *download_;
  const std::string expires = in.queryValue("Expires");
  const std::string signature = in.queryValue("Signature");
  std::vector<std::pair<std::string, std::string>> demanded;
  {
    std::lock_guard lock(state.mu);
    if (signature != signatureOf(state.signingKey, signedText(in.httpMethod, in.path, expires)) ||
        !state.issued.count(signature) || in.queryValue("KeyId") != "corvane-test") {
      refuseAsStorage(out, 403, "SignatureMismatch", "The request signature does not match");
      return false;
    }
    // Copied out so that the header checks below run without the lock.
    demanded = state.issued[signature];
  }
  const bool number = !expires.empty() && std::all_of(expires.begin(), expires.end(), [](unsigned char c) {
    return c >= '0' && c <= '9';
  });
  // The expiry second itself still counts: an address that expires at 4600 holds at 4600 and is
  // refused at 4601.
  if (!number || ns::integerValueOfText(expires) < realSecondsNow()) {
    refuseAsStorage(out, 403, "RequestExpired", "Request has expired");
    return false;
  }
  for (const auto& [name, value] : demanded) {
    if (in.header(name) != value) {
      refuseAsStorage(out, 403, "SignatureMismatch", "The signed header " + name + " is missing or differs");
      return false;
    }
  }
  return true;
}

void TestCorvane::refuseAsStorage(ServerResponse& out, int status, const std::string& code,
                                  const std::string& message) {
  out.text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>" + message +
               "</Message></Error>\n",
           "application/xml", status);
}

// Starts the storage service and adds the ticket route. A file's storage routes are added only
// when a ticket for it is given out, so its addresses answer nothing of their own before that.
void TestCorvane::addDownloadResources(DownloadSettings settings) {
  startStorage();
  {
    std::lock_guard lock(download_->mu);
    download_->lifetime = settings.urlLifetime;
  }
  Organisation& org = *org_;
  std::shared_ptr<DownloadState> state = download_;
  TestServer& storage = *storage_;

  // [verb, address, header lines…] for a path of the storage service.
  auto signedRequest = [this](const std::string& verb, const std::string& path) {
    return signStorageRequest(verb, path);
  };

  // The storage service's own check of a signed request; false with the
  // refusal written.
  auto signatureHolds = [this](const ServerRequest& in, ServerResponse& out) {
    return storageSignatureHolds(in, out);
  };

  // Serves an object at `path` holding `content` of `version`, publishing it
  // again when the version changed.
  auto serveObject = [state, &storage](const ServerRequest& in, ServerResponse& out, const std::string& path,
                                       const std::string& version, const ContentRef& content) {
    {
      // Two transfers at once publish a changed object once.
      std::lock_guard lock(state->mu);
      // On the first request the recorded version is empty or the file is absent, so the object is
      // put up. Later requests reuse it until the version differs.
      if (state->published[path] != version || !storage.file(path)) {
        state->published[path] = version;
        storage.putFile(path, content);
      }
    }
    auto file = storage.file(path);
    if (!file) return refuseAsStorage(out, 404, "NoSuchObject", "The object does not exist");
    bool whole = false, fromStart = false;
    std::optional<ServerResponse::RunOn> runsOn;
    {
      std::lock_guard lock(state->mu);
      whole = state->ignoresRanges;
      fromStart = state->rangesFromStart;
      runsOn = state->runsOn;
    }
    // A run-on applies to a 200 answer only, so it forces the whole object just as ignoring ranges
    // does.
    whole = whole || runsOn.has_value();
    // Takes precedence over whole answers, but only for a request with a Range header.
    // "bytes=500-" is rewritten to "bytes=0-", so the range served begins at the first byte.
    if (fromStart && !in.header("Range").empty()) {
      ServerRequest fromFirstByte = in;
      for (auto& [name, value] : fromFirstByte.headers)
        if (strcasecmp(name.c_str(), "Range") == 0) value = "bytes=0-";
      serveFile(fromFirstByte, out, *file);
    } else if (whole) {
      ServerRequest plain = in;
      // If-Range goes too, so the request looks as if it never asked for a part. Header names are
      // compared without regard to case.
      std::erase_if(plain.headers, [](const std::pair<std::string, std::string>& h) {
        return strcasecmp(h.first.c_str(), "Range") == 0 || strcasecmp(h.first.c_str(), "If-Range") == 0;
      });
      serveFile(plain, out, *file);
    } else {
      serveFile(in, out, *file);
    }
    bool wrongTotal = false;
    {
      std::lock_guard lock(state->mu);
      wrongTotal = state->wrongTotal;
    }
    // Only the total after the slash changes: "bytes 0-99/200" becomes "bytes 0-99/207".
    if (wrongTotal && out.status == 206) {
      std::string range = out.header("Content-Range");
      if (const auto slash = range.rfind('/'); slash != std::string::npos)
        out.setHeader("Content-Range", range.substr(0, slash + 1) +
                                           std::to_string(std::stoull(range.substr(slash + 1)) + 7));
    }
    if (runsOn && out.status == 200) out.runOn = runsOn;
    // The range rules' headers stay; the body is the storage's own.
    if (out.status == 416) refuseAsStorage(out, 416, "InvalidRange", "The requested range is not satisfiable");
  };

  // The refusal set for the object's path, if any, counted off; true when
  // it answered.
  auto answerRefusal = [state](const std::string& path, ServerResponse& out) {
    // Works on a copy taken under the lock, because the last counted refusal erases its entry.
    // With times at 2, two requests are refused and the third is served; without times the refusal
    // lasts until it is cleared.
    StorageRefusal refusal;
    {
      std::lock_guard lock(state->mu);
      auto it = state->refusals.find(path);
      if (it == state->refusals.end()) return false;
      refusal = it->second;
      if (it->second.times && --*it->second.times == 0) state->refusals.erase(it);
    }
    const std::string code = storageErrorCode(refusal.status);
    const std::string message = "The storage refused the request";
    std::string body;
    if (refusal.body == StorageRefusal::Body::Xml) {
      refuseAsStorage(out, refusal.status, code, message);
      body = out.body;
      // Pads the XML to the wanted size inside a RequestId element, so it stays well formed. If
      // the fixed parts take 200 bytes and 500 are wanted, 300 filler characters go in; if they
      // already take more than is wanted, none do.
      if (refusal.bodyBytes && *refusal.bodyBytes > body.size()) {
        const std::string before = body.substr(0, body.rfind("</Error>"));
        const std::string open = "<RequestId>", close = "</RequestId></Error>\n";
        const std::size_t fixed = before.size() + open.size() + close.size();
        const std::size_t pad = *refusal.bodyBytes > fixed ? *refusal.bodyBytes - fixed : 0;
        body = before + open + std::string(pad, 'R') + close;
      }
      out.text(body, "application/xml", refusal.status);
    } else if (refusal.body == StorageRefusal::Body::PortalPage) {
      out.portalPage(refusal.status);
      // The filler goes in front of the closing tags, so the page must end in exactly that text.
      // The result is then bodyBytes long.
      if (refusal.bodyBytes && *refusal.bodyBytes > out.body.size()) {
        const std::string close = "</body></html>";
        const std::string before = out.body.substr(0, out.body.size() - close.size());
        const std::size_t pad = *refusal.bodyBytes - out.body.size();
        out.body = before + std::string(pad, ' ') + close;
      }
    } else {
      out.json(ns::Value(ns::Dictionary{{"error", ns::Dictionary{{"code", code}, {"message", message}}}}),
               refusal.status);
    }
    return true;
  };

  // The stage's injected failure, if any; true when it answered.
  auto answerFailure = [state](DownloadStage stage, ServerResponse& out) {
    // An injected failure wins over a portal page and leaves the page count as it is. The mutex is
    // handed over here, so it is not held yet.
    if (state->failures.answer(state->mu, stage, out, "download refused")) return true;
    {
      std::lock_guard lock(state->mu);
      auto page = state->pages.find(stage);
      if (page == state->pages.end()) return false;
      // A count of 2 gives two pages and then the stage's normal answer.
      if (--page->second == 0) state->pages.erase(page);
    }
    out.portalPage();
    return true;
  };



  // The default text names the revision, so it changes with the file, while a copy set by a test
  // stays until it is replaced.
  auto watermarkedCopyOf = [state](const OrgEntry& e) {
    std::lock_guard lock(state->mu);
    auto it = state->watermarkedCopies.find(e.docid);
    if (it != state->watermarkedCopies.end()) return it->second;
    return StoredContent::ofBytes(defaultWatermarkedCopy(e));
  };

  // The routes of one file's objects on the storage service.
  auto publishRoutes = [=, &org, &storage](const std::string& docid) {
    // The entry is looked up at request time, so a file changed or removed after its ticket is
    // answered as it is now. The signature is checked first, so a request with a bad one does not
    // use up a counted refusal.
    storage.onPath(storageObjectPath(docid), "", [=, &org](const ServerRequest& in, ServerResponse& out) {
      if (!signatureHolds(in, out)) return;
      if (answerRefusal(storageObjectPath(docid), out)) return;
      auto e = org.entry(docid);
      if (!e || e->isFolder) return refuseAsStorage(out, 404, "NoSuchObject", "The object does not exist");
      serveObject(in, out, storageObjectPath(docid), e->rev, e->content);
    });
    // The copy is published under the original's revision, so new bytes alone would not make
    // serveObject publish it again.
    storage.onPath(watermarkedObjectPath(docid), "", [=, &org](const ServerRequest& in, ServerResponse& out) {
      if (!signatureHolds(in, out)) return;
      if (answerRefusal(watermarkedObjectPath(docid), out)) return;
      auto e = org.entry(docid);
      if (!e || e->isFolder) return refuseAsStorage(out, 404, "NoSuchObject", "The object does not exist");
      serveObject(in, out, watermarkedObjectPath(docid), e->rev, watermarkedCopyOf(*e));
    });
    storage.onPath(watermarkStagePath(docid), "", [=, &org](const ServerRequest& in, ServerResponse& out) {
      if (!signatureHolds(in, out)) return;
      if (answerFailure(DownloadStage::Watermark, out)) return;
      auto e = org.entry(docid);
      if (!e || e->isFolder) return out.error(404, 404006, "file not exist");
      // The size given is the copy's, not the original's, since the address in this answer leads
      // to the copy.
      const ContentRef copy = watermarkedCopyOf(*e);
      out.json(ns::Value(ns::Dictionary{{"authrequest", signedRequest("GET", watermarkedObjectPath(docid))},
                                        {"need_watermark", 1},
                                        {"size", static_cast<long long>(copy->size())},
                                        {"name", e->name},
                                        {"rev", e->rev}}));
    });
  };

  // Checks run in a fixed order: session, injected failure, file, permission. A counted failure is
  // therefore used up only by a request with a valid session, but also by one for a missing file.
  vlsp_->on("/file", "osdownload", [=, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    if (answerFailure(DownloadStage::Ticket, out)) return;
    const std::string docid = in.json["docid"].stringValue();
    auto e = org.entry(docid);
    if (!e || e->isFolder) return out.error(404, 404006, "file not exist");
    if (!org.holdsPermission(user->id, docid, kDownloadPermissionBit))
      return out.error(403, 403002, "no permission to download");
    // The storage routes have to exist before the client receives an address that leads to them.
    publishRoutes(docid);
    bool answerWatermark;
    // Two layers: the outer one is empty when no test set a size, the inner one when the ticket is
    // to leave "size" out.
    std::optional<std::optional<std::uint64_t>> ticketSize;
    {
      std::lock_guard lock(state->mu);
      answerWatermark = state->needWatermarkAnswered;
      if (auto it = state->ticketSizes.find(docid); it != state->ticketSizes.end()) ticketSize = it->second;
    }
    // A file that needs a watermark gets the address of the watermark stage, whose answer then
    // leads to the copy; other files lead straight to the object.
    ns::Dictionary answer{
        {"authrequest", signedRequest("GET", e->needDownloadWatermark ? watermarkStagePath(docid)
                                                                      : storageObjectPath(docid))},
        {"name", e->name},
        {"rev", e->rev}};
    if (!ticketSize)
      answer.set("size", static_cast<long long>(e->size()));
    else if (*ticketSize)
      answer.set("size", static_cast<long long>(**ticketSize));
    if (answerWatermark) answer.set("need_watermark", e->needDownloadWatermark ? 1 : 0);
    out.json(ns::Value(std::move(answer)));
  });
}

OrgEntry TestCorvane::addDownloadFile(const std::string& parentDocid, const std::string& name, std::uint64_t size,
                                      const std::string& rev) {
  // The docid is known only once the entry exists: seed, then fill.
  OrgEntry e = org_->addFile(parentDocid, name, std::string_view());
  e = changeDownloadFile(e.docid, size);
  // The revision is set after the fill, so it replaces whatever the write left. The returned entry
  // is updated by hand, because it is a copy.
  if (!rev.empty()) {
    org_->updateEntry(e.docid, [&](OrgEntry& entry) { entry.rev = rev; });
    e.rev = rev;
  }
  return e;
}

// Each call raises the generation, so a refill of the same size still has different bytes. The
// lock is released before the organisation is called.
OrgEntry TestCorvane::changeDownloadFile(const std::string& docid, std::uint64_t size) {
  std::uint64_t generation;
  {
    DownloadState& state = downloadState();
    std::lock_guard lock(state.mu);
    generation = ++state.generations[docid];
  }
  auto e = org_->writeFile(docid, downloadPattern(size, downloadSeed(docid, generation)));
  if (!e) throw std::out_of_range("no file " + docid);
  return *e;
}

// The entry is named after the last part of the path: "/tmp/report.docx" becomes "report.docx".
OrgEntry TestCorvane::hostDownloadFile(const std::string& parentDocid, const std::string& localPath) {
  const auto slash = localPath.rfind('/');
  return org_->addFile(parentDocid, slash == std::string::npos ? localPath : localPath.substr(slash + 1),
                       StoredContent::hostedFrom(localPath));
}

OrgEntry TestCorvane::changeDownloadFile(const std::string& docid, std::string content) {
  auto e = org_->writeFile(docid, std::string_view(content));
  if (!e) throw std::out_of_range("no file " + docid);
  return *e;
}

// Changes the revision and leaves the bytes alone. The next storage request sees a new version and
// publishes the same content again.
void TestCorvane::setDownloadRevision(const std::string& docid, const std::string& rev) {
  if (!org_->updateEntry(docid, [&](OrgEntry& entry) { entry.rev = rev; }))
    throw std::out_of_range("no file " + docid);
}

std::string TestCorvane::hostedContent(const std::string& docid) const {
  auto e = org_->entry(docid);
  if (!e) throw std::out_of_range("no file " + docid);
  return e->contentBytes();
}

// An entry without content does not match, whatever the local file holds.
bool TestCorvane::matchesHostedContent(const std::string& docid, const std::string& localPath) const {
  auto e = org_->entry(docid);
  if (!e) throw std::out_of_range("no file " + docid);
  return e->content && e->content->sameBytesAs(localPath);
}

void TestCorvane::setWatermarkedCopy(const std::string& docid, std::string content) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  // The revision stays as it is, so the record of the published copy has to go too, or the old
  // bytes would still be served.
  state.watermarkedCopies[docid] = StoredContent::ofBytes(content);
  // Published again at the next request.
  state.published.erase(watermarkedObjectPath(docid));
}

// Makes the same choice as the storage service, a test's copy first and else the default, so tests
// can compare a download with it.
std::string TestCorvane::watermarkedCopy(const std::string& docid) const {
  auto e = org_->entry(docid);
  if (!e) throw std::out_of_range("no file " + docid);
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  auto it = state.watermarkedCopies.find(docid);
  if (it != state.watermarkedCopies.end()) return it->second->readAll();
  return defaultWatermarkedCopy(*e);
}

// Holds the file's plain object; the watermark stage and the watermarked copy have paths of their
// own and are not affected.
TestServer::Hold TestCorvane::holdStorage(const std::string& docid, std::optional<std::size_t> afterBytes) {
  return storage().hold(storageObjectPath(docid), "", afterBytes);
}

void TestCorvane::cutStorageAfter(const std::string& docid, std::size_t bytes) {
  storage().cutAnswersAfter(storageObjectPath(docid), "", bytes);
}

std::vector<ServerRequest> TestCorvane::storageRequests(const std::string& docid) const {
  if (!storage_) throw std::logic_error("the storage service starts with addDownloadResources");
  return storage_->requestsFor(storageObjectPath(docid));
}

std::uint64_t TestCorvane::storageBytesServed(const std::string& docid) const {
  return storageBytesServedSince(docid, 0);
}

// first is an index into storageRequests, not a sequence number: with three requests and first at
// 1, the second and third are summed. An index past the end gives 0.
std::uint64_t TestCorvane::storageBytesServedSince(const std::string& docid, std::size_t first) const {
  const auto requests = storageRequests(docid);
  std::uint64_t served = 0;
  for (std::size_t i = first; i < requests.size(); ++i) served += storage_->bodyBytesSent(requests[i].sequence);
  return served;
}

void TestCorvane::failDownloadStage(DownloadStage stage, DownloadFailure failure) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.failures.set(stage, std::move(failure));
}

void TestCorvane::answerDownloadStageWithPage(DownloadStage stage, std::size_t times) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.pages[stage] = times;
}

// Ends injected failures, portal pages and refusals; the range flags, ticket sizes, lifetime and
// host keep their settings.
void TestCorvane::clearDownloadFailures() {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.pages.clear();
  state.failures.clear();
  state.refusals.clear();
}

// Takes an object path, not a docid, so a file and its watermarked copy can be refused separately.
// Zero times removes the refusal and is never stored, which keeps the countdown from starting at
// zero.
void TestCorvane::refuseStorage(const std::string& path, StorageRefusal refusal) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  if (refusal.times && *refusal.times == 0) {
    state.refusals.erase(path);
    return;
  }
  state.refusals[path] = refusal;
}

void TestCorvane::setStorageRunsOn(std::optional<ServerResponse::RunOn> runsOn) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.runsOn = runsOn;
}

void TestCorvane::setStorageIgnoresRanges(bool ignores) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.ignoresRanges = ignores;
}

void TestCorvane::setStorageAnswersRangesFromStart(bool fromStart) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.rangesFromStart = fromStart;
}

void TestCorvane::setStorageAnswersRangesWithWrongTotal(bool wrong) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.wrongTotal = wrong;
}

// An empty size makes the ticket leave the field out; clearTicketSize brings the real length back.
void TestCorvane::setTicketSize(const std::string& docid, std::optional<std::uint64_t> size) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.ticketSizes[docid] = size;
}

void TestCorvane::clearTicketSize(const std::string& docid) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.ticketSizes.erase(docid);
}

// Counts for addresses signed from now on; those already given out carry their own expiry.
// addDownloadResources overwrites it with its settings' lifetime.
void TestCorvane::setStorageURLLifetime(std::chrono::seconds lifetime) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.lifetime = lifetime;
}

void TestCorvane::setStorageExpiresText(std::optional<std::string> text) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.expiresText = std::move(text);
}

// Changes only the name written into new addresses, not where the service listens. "localhost" and
// names that begin with "127." are accepted.
void TestCorvane::setStorageHost(std::string host) {
  if (!isLoopbackName(host)) throw std::invalid_argument("the storage service answers on loopback names only");
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.host = std::move(host);
}

void TestCorvane::setStorageHeaderLines(std::optional<std::vector<std::string>> lines) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.headerLines = std::move(lines);
}

// Decides only whether tickets carry the "need_watermark" field; a file that needs a watermark is
// still sent to the watermark stage.
void TestCorvane::setNeedWatermarkAnswered(bool answered) {
  DownloadState& state = downloadState();
  std::lock_guard lock(state.mu);
  state.needWatermarkAnswered = answered;
}

}  // namespace corvane::test
