// What the files of a web view's page share (internal to platform/webkit):
// the driver's state, the target router, and the rules and helpers more than
// one of its parts uses.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/PageDriver.h"
#include "platform/webkit/WebView.h"

namespace wk::detail {

inline constexpr const char* kBinding = "__corvanePost";
// The page's count of its own requests begun and not ended (a young one the
// browser has not told of yet is work all the same).
inline constexpr const char* kRequestsCount = "__corvaneRequests";
// How long (real seconds) a request of the page counts as work after it
// began or was answered.
inline constexpr double kLongRequestSeconds = 5;
// Where the page's fetch() of an address of a handled scheme goes: a name
// that never resolves, answered here by the scheme's handler.
inline constexpr const char* kSchemeHost = "url-scheme-handler.invalid";

// The most one answer hands the browser at once: the protocol's messages
// have a bound, past which the browser ends for every view. A larger answer
// goes in pieces where the page asks for a range, and fails alone where it
// does not.
inline constexpr std::size_t kLargestAnswer = 32u << 20;

// ---- addresses (PageAddress.cpp)

std::string lower(std::string text);
std::string schemeOf(const std::string& url);
std::string loadableAddress(const std::string& url);
bool sameAddress(const std::string& a, const std::string& b);
std::string readRootOf(const std::string& fileURL);
// Whether the path lies inside the folder.
bool lies(const std::string& path, const std::string& root);

// ---- failures (PageDriver.cpp)

ns::Error urlError(long code, const std::string& url, const std::string& description,
                   const char* domain = ns::NSURLErrorDomain);
ns::Error engineError(const std::string& why);

// ---- what the answers share (PageRequests.cpp)

bool hopByHop(const std::string& name);
// A request's single range ("bytes=S-" or "bytes=S-E"); none for any other.
struct ByteRange {
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;
};
std::optional<ByteRange> byteRangeOf(const std::string& header);
ByteRange boundedRange(ByteRange range);
bool isPreflight(const std::string& method, const nlohmann::json& headers);
std::vector<std::pair<std::string, std::string>> preflightAllowing(const nlohmann::json& headers);
void copyBody(const nlohmann::json& request, ns::URLRequest& out);
// The parameters of a Fetch.fulfillRequest.
nlohmann::json fulfilment(const std::string& requestId, long status,
                          const std::vector<std::pair<std::string, std::string>>& headers, const ns::Data& body);
// Whether a handler's answer has a header field holding a NUL or a line
// break, which would reach the page cut or split: such an answer is refused,
// with a log line. (Our URL loading refuses such answers from the network.)
bool unfitForThePage(const ns::HTTPURLResponse& answer);

// Our URL loading's side of a page's requests (PageNetworkAnswers.cpp).
class Loader;

// The documents of page loads that ask for kept data, by address, for the
// next such load of that address, which asks the server nothing. In memory
// only, within a bound, the least recently taken going first, and without
// the cookies they set; the removal of the site data takes them all. Main
// thread only.
class KeptAnswers {
 public:
  struct Answer {
    ns::HTTPURLResponsePtr response;
    std::shared_ptr<const ns::Data> body;
  };
  static constexpr std::size_t kMostBytes = 64u << 20;
  std::optional<Answer> find(const std::string& url);
  void keep(const std::string& url, ns::HTTPURLResponsePtr response, const ns::Data& body);
  void clear();

 private:
  std::list<std::pair<std::string, Answer>> answers_;  // the last taken first
  std::size_t bytes_ = 0;
};
KeptAnswers& keptAnswers();

// What of an answer's body was kept as it came: never more than one answer
// carries.
struct Received {
  ns::Data body;
  // The body passed what a page is handed, and reading stopped.
  bool tooLarge = false;
  // The server sent the whole where a range was asked: the body holds the
  // asked part only, and this is the whole's size.
  std::optional<std::uint64_t> wholeSize;
};

// ---- targets (PageTargets.cpp)

// Every page target the browser makes is attached paused. A view's own
// target goes on once its page is set up; any other (a page's popup) is
// closed before it loads anything, and the UI delegate of its opener's view
// is asked for a view to show it in. Main thread only.
struct KeptPage;
struct TargetRouter {
  std::uint64_t generation = 0;
  int creating = 0;                                      // our targets asked for, not yet named
  std::map<std::string, std::string> unclaimed;          // target -> its paused session
  std::map<std::string, std::function<void(const std::string&)>> claims;  // target -> waits for its session
  std::map<std::string, std::weak_ptr<PageDriver>> views;                   // target -> the view's page
  std::shared_ptr<KeptPage> kept;                                           // a gone view's page, for the next
  // The page readied ahead while its view loads it, and the views that
  // wait to take it once it is kept.
  std::weak_ptr<PageDriver> readied;
  std::vector<std::weak_ptr<PageDriver>> awaitingReadied;
  // The browser's own workers (shared, service) -> the origin of each:
  // they are no page's, and outlive the page that started them.
  std::map<std::string, std::string> workers;
  std::vector<std::function<void()>> workersGone;  // wait until there are none
  // Loads waiting for workers of their origin that no shown page holds.
  struct WorkersEnding {
    std::set<std::string> targets;
    std::function<void()> then;
  };
  std::vector<std::shared_ptr<WorkersEnding>> workersEnding;
};
TargetRouter& targetRouter();
void routeTargets();
void claimTarget(const std::string& targetId, std::function<void(const std::string&)> then);
void targetCreated();

// ---- the kept page (PageKept.cpp)

// The page of a view that goes is kept for the next view (false: it cannot
// be, and is closed).
bool keepPage(PageDriver& driver);
// The view takes the kept page, now or once it is clean (false: none kept).
bool claimKeptPage(const std::shared_ptr<PageDriver>& driver);
// The view waits, within a bound, for the page readied ahead that is still
// loading, and takes it once kept (false: none is being readied).
bool awaitReadiedPage(const std::shared_ptr<PageDriver>& driver);
// The readied page's view went: those waiting take the page if it was kept,
// else make their own.
void readiedPageWent(bool kept);
// Nothing of the pages that went reaches the next account: the kept page
// is closed and the browser's workers are ended; `then` runs on the main
// queue once they are gone (or the bound for it is spent).
void closeWhatPagesLeft(std::function<void()> then);
// A question (a script) the page of the session must answer within the
// limit (real time: the browser's): one that cannot, because its script
// runs on, has that script ended while held says it still holds what
// waits. Then runs once either way on the main queue, told whether the page
// answered in time.
void cutOffSessionIfBusy(const std::string& sessionId, double limitSeconds, std::function<bool()> held,
                         std::function<void(bool answered)> then, const std::string& question = "0");
// Whether a worker of one of these origins runs in the browser.
bool workerOfOrigins(const std::set<std::string>& origins);
// A view's load of the address begins once every worker of its origin that
// no page shown in a view holds any more (one a page that went started, in
// any of its documents) has ended, or the bound for that is spent: the new
// page never meets it. `then` runs at once when there is none, else on the
// main queue.
void endWorkersLeftFor(const std::string& url, std::function<void()> then);
// The browser named (empty: did not add) a handler script of a kept page
// whose view went before the name came; `round` tells which script it was.
void keptScriptNamed(const std::string& sessionId, std::uint64_t round, const std::string& scriptId);

// A compiled copy the browser made on our asking, kept for later launches.
void keepCompiledScript(const nlohmann::json& produced);
// From now on a long copy's message is taken whole by its keeping, never
// parsed (Browser::setLongTextTaker).
void takeLongCompiledCopies();
// Where the package's large scripts are answered, and their compiled copies
// handed over before them, in turn and off the main thread.
std::shared_ptr<ns::DispatchQueue> packageScriptAnswers();

struct PageDriver : std::enable_shared_from_this<PageDriver> {
  enum class State { Idle, Starting, Ready, Gone };

  struct Nav {
    Navigation navigation;
    std::string url;                  // what the page loads
    std::optional<std::string> html;  // the text it loads instead of the URL's answer
    bool awaitingRequest = true;      // its document request has not come yet
    std::string requestId;            // that request, as the browser names it
    bool responded = false;           // the document's answer went to the browser
    bool committed = false;
    bool byPage = false;              // the page's own navigation, not the view's load
    bool leavingWatched = false;      // a look at the page being left is on its way
    int cutOffs = 0;                  // questions in a row the page being left left unanswered
    // The view's request: its document is asked with its cache policy and
    // time-out.
    std::optional<ns::URLRequest> request = std::nullopt;
  };

  WebView* view = nullptr;
  State state = State::Idle;
  std::string targetId;
  std::string sessionId;
  std::string scriptId;  // the handler script of new documents ("pending" until named)
  std::uint64_t scriptRound = 0;  // which script asked for is the one in force
  std::string messageKey = newPageMessageKey();
  std::vector<std::string> scriptNames;
  std::vector<std::string> scriptSchemes;
  struct SchemeWork {
    std::shared_ptr<URLSchemeTask> task;
    std::shared_ptr<URLSchemeHandler> handler;
  };
  std::map<std::string, SchemeWork> schemeTasks;  // request id -> the handler's task
  std::vector<std::function<void(bool ready)>> waiting;
  std::optional<Nav> nav;
  std::optional<Navigation> awaitingFinish;
  std::map<std::string, std::string> frameURLs;
  std::map<long, std::string> contextFrames;
  std::map<long, double> contextStarts;          // when each document began, on the program's clock
  std::map<long, std::set<double>> grants;       // the due times each document waits for
  std::string readRoot;  // the folder the committed file page may read
  // Our loading of each request in flight; none for one answered from a
  // kept answer.
  std::map<std::string, ns::URLSessionDataTaskPtr> fetches;
  // Loads of the view's document whose answer is kept for a later one.
  std::set<std::string> keepingAnswers;
  // The address of the view's document when its load takes kept answers.
  std::string keptPageAddress;
  std::map<std::string, std::string> chainOrigins;  // request id -> origin of the first request of its chain
  std::shared_ptr<ns::URLSession> session;
  std::shared_ptr<Loader> loader;
  std::unique_ptr<ns::ActivityToken> busy;
  std::uint64_t cookieChanges = 0;
  bool dialogOpen = false;
  // The dialog its person is asked, until answered (by them or with its page).
  std::shared_ptr<bool> heldDialog;
  // The page's requests not yet ended, with when each began or was last
  // answered by us (real time): one still open long after (a playing
  // media's, a long poll) is the page's own business, not work to wait for.
  std::map<std::string, std::chrono::steady_clock::time_point> inflight;
  std::map<std::string, std::string> networkIds;  // paused request -> its request in the page's network
  bool wakeScheduled = false;
  std::unique_ptr<ns::ActivityToken> settling;
  bool probing = false;
  bool unsettled = false;
  std::unique_ptr<ns::ActivityToken> crashing;  // until the page's end is told
  bool rendererEnded = false;                    // since its last document came
  std::set<std::string> visitedOrigins;          // of every document since the page became the view's
  bool foreignFrames = false;                    // a frame's document was of another origin than its page's
  std::set<std::string> childFrames;             // the frames the page holds now
  // Something of the page would run on after its documents went (a worker,
  // media, a connection it opened): it is closed, not kept.
  bool runsOn = false;
  mutable std::optional<std::string> textCache;
  // What the page showed when its text was last read, in this document, and
  // a read the page has not answered yet (its script holds its thread).
  mutable std::optional<std::string> lastText;
  mutable std::shared_ptr<struct TextRead> textRead;
  mutable std::string title;
  std::string lastFailure;
  mutable nlohmann::json lastMetrics;
  std::map<std::string, ByteRange> ranges;  // request id -> the range asked of the server
  std::set<std::string> seededScripts;      // package scripts offered their compiled copy in this page
  bool compilesAhead = false;               // it makes the copies kept, and is handed none

  // ---- target (PageTargets.cpp)

  void whenReady(std::function<void(bool)> then);
  void makeTarget();
  void fail(const std::string& reason);
  void attached(const std::string& session);
  void popupOpened(const std::string& session, const std::string& popup);
  void askForWindow(const std::string& url);

  // ---- the page (PageDriver.cpp)

  void fitToView() const;
  void send(const std::string& method, const nlohmann::json& params, ReplyHandler handler = {});
  void event(const std::string& method, const nlohmann::json& params);
  FrameInfo frameInfo(const std::string& frameId) const;

  // ---- navigations (PageNavigation.cpp)

  static bool loadable(const std::string& url);
  void load(const Navigation& navigation, const std::string& url, std::optional<std::string> html,
            std::optional<ns::URLRequest> request = std::nullopt);
  bool isCurrent(const Navigation& navigation) const;
  void releasePage(std::function<void()> then);
  void cutOffIfBusy(double limitSeconds, std::function<bool()> held, std::function<void(bool answered)> then);
  bool leaving() const;
  void watchLeaving();
  void closeUnreachablePage();
  // A page being closed, watched until its session goes.
  // `gone`, when given, runs on the main queue once it went (or the watch
  // gave up); `spinning`: its script ran past the bound already.
  static void watchClosedPage(const std::string& targetId, const std::string& sessionId,
                              std::function<void()> gone = {}, bool spinning = false);
  void navigate();
  void sendNavigate(const std::string& target, int attempt);
  void failNavigation(const Navigation& navigation, const ns::Error& error);
  void engineFailed(const std::string& reason);
  // What ended under the page: its renderer, its session (its target went)
  // or the whole browser.
  enum class Ending { Process, Session, Browser };
  void terminated(Ending ending);
  void frameNavigated(const nlohmann::json& frame);
  void loaded();
  void documentRequested(const std::string& requestId, const nlohmann::json& request, const std::string& url,
                         const std::string& frameId, const std::string& redirectedFrom);
  template <typename Policy, typename Question>
  void askDelegate(void (NavigationDelegate::*ask)(WebView&, const Question&, std::function<void(Policy)>),
                   const Question& question, std::function<void(Policy)> then);
  void askAction(const NavigationAction& action, std::function<void(NavigationActionPolicy)> then);
  void askResponse(const NavigationResponse& response, std::function<void(NavigationResponsePolicy)> then);

  // ---- work (PageWork.cpp)

  void settle();
  // A new document: nothing read of the last one stands for it.
  void forgetText() const {
    lastText.reset();
    textRead.reset();
  }
  void settleSoon();
  bool workingRequests();
  void answered(const std::string& requestId);

  // ---- messages and dialogs (PageMessages.cpp)

  void refreshHandlerScript();
  void pageMessage(long context, PageMessage* message, const std::string& why);
  void timerAsked(long context, double dueMs);
  void grant(long context, double deadline, double dueMs);
  void dialogOpening(const nlohmann::json& params);
  void dialogGone();
  void dismissDialog();

  // ---- requests (PageRequests.cpp)

  void requestPaused(const nlohmann::json& params);
  void refuse(const std::string& requestId, const std::string& reason = "Aborted");
  void answerWithText(const std::string& requestId, const std::string& text);
  void fulfill(const std::string& requestId, long status, const std::vector<std::pair<std::string, std::string>>& headers,
               const ns::Data& body);
  bool fromPackagePage(const std::string& frameId) const;
  // The folder the main frame's new document will read inside, while the
  // browser has answered it but not yet told of its commit ("": none).
  std::string uncommittedReadRoot(const std::string& frameId) const;

  // ---- what the browser compiled (PageCompiledScripts.cpp)

  // Before a package script's answer: its kept compiled copy handed to the
  // browser, or one asked of it.
  void offerCompiledScript(const std::string& url, const std::string& frameId);

  // ---- answers from the network (PageNetworkAnswers.cpp)

  void syncCookies();
  void challenged(const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completion);
  void answer(const std::string& requestId, const nlohmann::json& request, const std::string& frameId,
              const std::string& redirectedFrom, bool document, bool script = false);
  void fetched(const std::string& requestId, bool document, bool package, const std::string& url, Received received,
               ns::URLResponsePtr response, ns::ErrorPtr error);
  void answerKept(const std::string& requestId, bool viewsDocument, bool package, const std::string& url,
                  const KeptAnswers::Answer& kept);
  void deliver(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http, const ns::Data& body,
               std::optional<std::string> contentRange = std::nullopt,
               const std::vector<std::pair<std::string, std::string>>& added = {});
  void deliverPart(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http, ns::Data part,
                   const ByteRange& range, std::uint64_t total);

  // ---- answers from files (PageFileAnswers.cpp)

  void answerFile(const std::string& requestId, const std::string& url, const std::string& frameId, bool document,
                  const nlohmann::json& headers, bool script = false);

  // ---- the scheme handler's stand-in (PageSchemeHandler.cpp)

  void schemeRequested(const std::string& requestId, const nlohmann::json& request, const std::string& frameId,
                       const std::string& type);
  void stopSchemeTasks();
};

}  // namespace wk::detail
