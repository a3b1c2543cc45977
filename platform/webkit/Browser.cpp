#include "platform/webkit/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/WebView.h"

extern char** environ;

namespace wk {

namespace {

std::mutex settingsMutex;
std::optional<PageEngine> engineSetting;
std::optional<std::string> browserSetting;

}  // namespace

void setPageEngine(PageEngine engine) {
  std::lock_guard lock(settingsMutex);
  engineSetting = engine;
}

PageEngine pageEngine() {
  std::lock_guard lock(settingsMutex);
  if (engineSetting) return *engineSetting;
  const char* env = std::getenv("CORVANE_WEB_PAGES");
  return env && std::string(env) == "scripted" ? PageEngine::Scripted : PageEngine::Browser;
}

void setBrowserPath(std::string path) {
  std::lock_guard lock(settingsMutex);
  browserSetting = std::move(path);
}

}  // namespace wk

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long the browser may take to answer its first command (real seconds).
constexpr double kStartLimitSeconds = 60;
std::atomic<double> startLimitSeconds{kStartLimitSeconds};

// How long (real seconds) the process's end waits for a message a reader
// is taking.
constexpr double kLongestTakingSeconds = 2;
// Whether this thread is a reader inside a message.
thread_local bool readerTaking = false;

constexpr const char* kFolderPrefix = "corvane-browser-";
// Held (flock) by this process and the keeper while the folder is in use: a
// folder whose lock is free was left by a run that could not clean up.
constexpr const char* kOwnerLock = "owner.lock";
constexpr std::size_t kLongestTemp = 39;

// The browser's home, temporary folder and every folder of the desktop's
// base directories lie in its own folder, which goes with it: it writes
// nothing elsewhere (crash reports, settings, caches, runtime files).
struct OwnFolder {
  const char* variable;
  const char* inside;  // "": the folder itself
};
constexpr OwnFolder kOwnFolders[] = {
    {"HOME", ""},
    {"TMPDIR", ""},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_STATE_HOME", "state"},
    {"XDG_RUNTIME_DIR", "runtime"},
};

// This process's environment with the browser's own folders in place of the
// user's; false when one could not be made.
bool browserEnvironment(const std::string& dir, std::vector<std::string>& out) {
  std::set<std::string> named;
  for (const auto& folder : kOwnFolders) {
    std::string path = dir;
    if (*folder.inside) {
      path += std::string("/") + folder.inside;
      if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    named.insert(folder.variable);
    out.push_back(std::string(folder.variable) + "=" + path);
  }
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!named.count(std::string(text.substr(0, text.find('='))))) out.emplace_back(text);
  }
  return true;
}

// Owns the browser: closes the protocol pipes it holds, then waits for this
// process to end (its keep-alive pipe reaches end of file), ends the browser
// and removes the folder. It runs in a session of its own, so a signal to the
// program's group (Ctrl-C) leaves it to clean up; the browser dies with it
// should it be killed. Paths come in as arguments, never as text of the
// script.
constexpr const char* kKeeperScript =
    "b=\"$1\"; d=\"$2\"; shift 2\n"
    "trap '' INT TERM HUP\n"
    "w=; command -v setpriv >/dev/null 2>&1 && w=\"setpriv --pdeathsig KILL\"\n"
    "(trap - INT TERM HUP\n"
    " exec $w \"$b\" \"$@\" \"--user-data-dir=$d/profile\") 5<&- 6<&- >/dev/null 2>&1 &\n"
    "p=$!\n"
    "exec 3<&- 4>&-\n"
    "read x <&5\n"
    // A browser that does not end when asked is made to.
    "kill $p 2>/dev/null; i=0\n"
    "while [ $i -lt 50 ]; do\n"
    "  s=$(cat /proc/$p/stat 2>/dev/null) || break\n"
    "  case \"$s\" in \"\" | *\") Z \"*) break;; esac\n"
    "  sleep 0.1; i=$((i + 1))\n"
    "done\n"
    "kill -9 $p 2>/dev/null; wait $p 2>/dev/null\n"
    // The browser's helpers may still be writing into the profile for a moment.
    "for i in 1 2 3 4 5 6 7 8 9 10; do rm -rf \"$d\" 2>/dev/null; [ -e \"$d\" ] || break; sleep 0.2; done\n";

// Folders of earlier runs whose keeper is gone (the whole program was
// killed at once): nobody holds their lock.
void sweepLeftovers(const std::filesystem::path& temp) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    // One just made may not hold its lock yet.
    if (std::time(nullptr) - info.st_mtime < 60) continue;
    const int fd = open((entry.path() / kOwnerLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free) {
      std::error_code removeError;
      std::filesystem::remove_all(entry.path(), removeError);
      ns::Log("web page engine: removed the folder an earlier run left (" + name + ")");
    }
    close(fd);
  }
}

int highFd(int fd) {
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return moved;
}

// A socket pair rather than a pipe: a write to a browser that has gone fails
// with an error instead of a signal that would end this process.
bool makePipe(int fds[2]) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  fds[0] = highFd(fds[0]);
  fds[1] = highFd(fds[1]);
  return fds[0] >= 0 && fds[1] >= 0;
}

}  // namespace

struct Browser::Impl {
  struct Pending {
    std::string method;  // whose result the answer carries
    ReplyHandler handler;
    std::string session;  // the page's, or empty for the browser's own
  };
  std::mutex m;
  std::condition_variable cv;
  bool running = false;
  pid_t keeper = -1;
  int toBrowser = -1;    // commands
  int fromBrowser = -1;  // answers and events
  int keepAlive = -1;    // the keeper's end-of-process signal
  int ownerLock = -1;    // the folder's lock, shared with the keeper
  bool swept = false;
  bool answered = false;         // the running browser has answered once
  std::string endReason;         // why this process ended the browser
  std::uint64_t nextId = 1;
  std::uint64_t generation = 0;  // one per started browser
  std::map<std::uint64_t, Pending> pending;
  std::map<std::string, EventHandler> handlers;
  struct LongText {
    std::string key;
    LongTextTaker taker;
  };
  std::map<std::string, LongText> longTexts;  // by event
  bool closing = false;  // the process ends: no message is taken any more
  int taking = 0;        // readers inside a message, or telling of an end
  std::condition_variable taken;
  std::unique_ptr<ns::ActivityToken> activity;  // while answers are awaited
  std::unique_ptr<ns::ActivityToken> ending;    // from a kill until its end is told
  std::string profile;                          // the keeper removes it
  std::mutex writeMutex;
  std::atomic<std::size_t> mostHeld{0};  // by a reader's stream, at once

  void updateActivity() {
    if (!pending.empty() && !activity) activity = std::make_unique<ns::ActivityToken>("web page engine");
    if (pending.empty()) activity.reset();
  }

  // The keeper ends the browser; the reader then sees the pipe end and tells
  // everyone waiting. Called with m held.
  void endLocked(const std::string& why) {
    if (!running) return;
    // The end is on its way: the process is not idle until it is told.
    if (!ending) ending = std::make_unique<ns::ActivityToken>("web page engine ending");
    if (endReason.empty()) endReason = why;
    if (keepAlive >= 0) close(keepAlive);
    keepAlive = -1;
  }

  // A browser that sends what cannot be read is ended, as one that died is;
  // this process goes on and the next page starts a new one.
  void endMalformed(std::uint64_t gen, const std::string& why) {
    std::lock_guard lock(m);
    if (gen != generation || !running) return;
    ns::Log("web page engine: the browser sent " + why + "; it is ended");
    endLocked("the web page engine ended");
  }

  // A reader takes what the browser sent only while the process goes on:
  // the process's end waits for the one it is taking and lets no other in.
  bool beginTaking() {
    std::lock_guard lock(m);
    if (closing) return false;
    ++taking;
    readerTaking = true;
    return true;
  }
  void endTaking() {
    std::lock_guard lock(m);
    --taking;
    readerTaking = false;
    taken.notify_all();
  }
  void stopTaking() {
    std::unique_lock lock(m);
    closing = true;
    // A reader that ends the process from inside a message waits only for
    // the others.
    const int mine = readerTaking ? 1 : 0;
    taken.wait_for(lock, std::chrono::duration<double>(kLongestTakingSeconds), [&] { return taking <= mine; });
  }

  void readLoop(int fd, std::uint64_t gen) {
    ProtocolStream stream;
    // A long text an event's taker writes as it comes is never held here.
    stream.divertLongTexts(
        [this] {
          std::vector<std::string> keys;
          std::lock_guard lock(m);
          for (const auto& [event, longText] : longTexts) keys.push_back(longText.key);
          return keys;
        },
        [this](std::string_view method, std::string_view key) -> std::unique_ptr<LongTextSink> {
          LongTextTaker taker;
          {
            std::lock_guard lock(m);
            auto it = longTexts.find(std::string(method));
            if (it == longTexts.end() || it->second.key != key) return nullptr;
            taker = it->second.taker;
          }
          return taker();
        });
    bool discarding = false;  // after a malformed message, until the end
    char chunk[65536];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (discarding) continue;
      if (!beginTaking()) return;
      takeChunk(stream, std::string_view(chunk, static_cast<std::size_t>(n)), discarding, gen);
      endTaking();
    }
    ended(gen);
    close(fd);
  }

  void noteHeld(const ProtocolStream& stream) {
    for (std::size_t most = mostHeld.load(); stream.held() > most && !mostHeld.compare_exchange_weak(most, stream.held());) {
    }
  }

  void takeChunk(ProtocolStream& stream, std::string_view chunk, bool& discarding, std::uint64_t gen) {
    stream.append(chunk);
    noteHeld(stream);
    std::string why;
    while (!discarding)
      if (auto message = stream.next()) {
        discarding = !dispatch(stream, *message, &why);
      } else {
        if (stream.overflowed()) {
          why = "a message longer than " + std::to_string(kMaxProtocolMessageBytes) + " bytes";
          discarding = true;
        }
        break;
      }
    noteHeld(stream);
    if (discarding) {
      endMalformed(gen, why);
      stream = ProtocolStream();
    }
  }

  // False, with the reason, for a message that cannot be read or a handler
  // that could not take it.
  bool dispatch(ProtocolStream& stream, std::string_view text, std::string* why) {
    try {
      return route(stream, text, why);
    } catch (const std::exception& e) {
      *why = std::string("a message that could not be taken (") + e.what() + ")";
      return false;
    }
  }

  bool route(ProtocolStream& stream, std::string_view text, std::string* why) {
    json message;
    bool repaired = false;
    // A long text (a compiled copy) went to its taker as it came, or is
    // read out of the message's bytes: it is not parsed into a copy of its
    // own, through a parser's buffer.
    auto diverted = stream.takeDiverted();
    // Neither here nor there whole: the event is lost, as a text that
    // could not be written.
    if (diverted && diverted->spoiled) return true;
    std::optional<LiftedText> lifted;
    std::string liftedKey;
    if (diverted) {
      liftedKey = diverted->key;
    } else if (text.size() >= kLiftedTextAbove) {
      std::set<std::string> keys;
      {
        std::lock_guard lock(m);
        for (const auto& [event, longText] : longTexts) keys.insert(longText.key);
      }
      for (const std::string& key : keys)
        if ((lifted = liftEventText(text, key))) {
          liftedKey = key;
          break;
        }
    }
    if (!readProtocolMessage(lifted ? std::string_view(lifted->rest) : text, message, why, &repaired)) return false;
    if (repaired) ns::Log("web page engine: a lone surrogate in a message reads as U+FFFD");
    const std::string session = textField(message, "sessionId");
    if (message.contains("id")) {
      const auto id = message["id"].get<std::uint64_t>();
      Pending waiting;
      {
        std::lock_guard lock(m);
        auto it = pending.find(id);
        // Commands sent without awaiting their answer still get one.
        if (it == pending.end()) return true;
        waiting = std::move(it->second);
        pending.erase(it);
      }
      Reply reply;
      const json& result = objectField(message, "result");
      const bool readable = message.contains("error") || checkResult(waiting.method, result, why);
      if (!readable) {
        // This browser is ended for it, and its sessions hear so.
        reply.error = "the web page engine sent an answer that cannot be read";
        reply.browserEnded = true;
      } else if (message.contains("error")) {
        reply.error = textField(message["error"], "message", "error");
      } else {
        reply.result = &result;
      }
      if (waiting.handler) waiting.handler(reply);
      std::lock_guard lock(m);
      updateActivity();
      return readable;
    }
    const std::string method = message["method"].get<std::string>();
    LongTextTaker taker;
    if (diverted || lifted) {
      std::lock_guard lock(m);
      if (auto it = longTexts.find(method); it != longTexts.end() && it->second.key == liftedKey && handlers.count(session))
        taker = it->second.taker;
    }
    // A text gone to its taker is only that taker's.
    if (diverted && !taker) return true;
    std::unique_ptr<LongTextSink> sink;
    if (diverted) {
      sink = std::move(diverted->sink);
    } else if (lifted && taker && (sink = taker())) {
      sink->write(text.substr(lifted->at, lifted->size));
    } else if (lifted) {
      // Anyone else reads the text where it was.
      message["params"][liftedKey] = std::string(text.substr(lifted->at, lifted->size));
    }
    const json& params = objectField(message, "params");
    if (!checkEventParams(method, params, why)) return false;
    if (sink) {
      sink->finish(params, diverted ? diverted->size : lifted->size);
      return true;
    }
    // The browser answers nothing more of a session that has gone (its page
    // closed): what it still owed fails now rather than being awaited for ever.
    if (session.empty() && method == "Target.detachedFromTarget")
      failSession(textField(params, "sessionId"), params, "the page's session ended before it answered");
    EventHandler handler;
    {
      std::lock_guard lock(m);
      auto it = handlers.find(session);
      if (it != handlers.end()) handler = it->second;
    }
    if (handler) handler(method, params);
    return true;
  }

  // What a session that ended was owed fails, and then it hears of its end;
  // its events end with it.
  void failSession(const std::string& session, const json& params, const std::string& why) {
    if (session.empty()) return;
    std::vector<Pending> failed;
    EventHandler handler;
    {
      std::lock_guard lock(m);
      if (auto it = handlers.find(session); it != handlers.end()) {
        handler = std::move(it->second);
        handlers.erase(it);
      }
      for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.session != session) {
          ++it;
          continue;
        }
        failed.push_back(std::move(it->second));
        it = pending.erase(it);
      }
    }
    for (auto& waiting : failed) {
      Reply reply;
      reply.error = why;
      reply.sessionEnded = true;
      if (waiting.handler) waiting.handler(reply);
    }
    {
      std::lock_guard lock(m);
      updateActivity();
    }
    if (handler) handler("Target.detachedFromTarget", params);
  }

  // The browser went away: every awaited answer fails, every session hears.
  void ended(std::uint64_t gen) {
    std::map<std::uint64_t, Pending> failed;
    std::map<std::string, EventHandler> sessions;
    pid_t child = -1;
    {
      std::lock_guard lock(m);
      if (gen != generation || !running) return;
      running = false;
      failed.swap(pending);
      sessions = handlers;
      handlers.clear();
      if (toBrowser >= 0) close(toBrowser);
      if (keepAlive >= 0) close(keepAlive);
      if (ownerLock >= 0) close(ownerLock);
      toBrowser = keepAlive = ownerLock = -1;
      child = keeper;
      keeper = -1;
      activity.reset();
    }
    cv.notify_all();
    // Told only once the keeper has removed the profile: a browser that
    // ended leaves nothing behind.
    if (child > 0) waitpid(child, nullptr, 0);
    if (!beginTaking()) return;
    tellEnd(failed, sessions);
    endTaking();
  }

  void tellEnd(std::map<std::uint64_t, Pending>& failed, const std::map<std::string, EventHandler>& sessions) {
    Reply reply;
    {
      std::lock_guard lock(m);
      reply.error = endReason.empty() ? std::string("the web page engine ended") : endReason;
      endReason.clear();
    }
    reply.browserEnded = true;
    // Each hears though another could not take its news.
    for (auto& [id, waiting] : failed) {
      try {
        if (waiting.handler) waiting.handler(reply);
      } catch (const std::exception& e) {
        ns::Log(std::string("web page engine: an answer could not be taken: ") + e.what());
      }
    }
    for (auto& [session, handler] : sessions) {
      try {
        if (handler) handler("Browser.ended", json::object());
      } catch (const std::exception& e) {
        ns::Log(std::string("web page engine: an end could not be taken: ") + e.what());
      }
    }
    std::lock_guard lock(m);
    ending.reset();
  }
};

// However the process ends, the readers take nothing more once its objects
// begin to go; its browser ends with it (the keeper sees to that).
void Browser::stopReadingAtExit() { shared().impl_->stopTaking(); }

Browser& Browser::shared() {
  static Browser* browser = new Browser();  // lives to the process's end
  return *browser;
}

Browser::Browser() : impl_(std::make_unique<Impl>()) {}
Browser::~Browser() = default;

bool Browser::pagesRunInBrowser() { return pageEngine() == PageEngine::Browser; }

std::string Browser::browserPath() {
  {
    std::lock_guard lock(settingsMutex);
    if (browserSetting && !browserSetting->empty()) return *browserSetting;
  }
  if (const char* env = std::getenv("CORVANE_BROWSER"); env && *env) return env;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

bool Browser::isRunning() const {
  std::lock_guard lock(impl_->m);
  return impl_->running;
}

std::uint64_t Browser::generation() const {
  std::lock_guard lock(impl_->m);
  return impl_->generation;
}

namespace {
// Tests only: the nth thread start from now on fails as std::thread does when
// the system has no thread to give (0: none fails).
std::atomic<int> threadStartsBeforeFailure{0};

template <class Work>
void startDetached(Work&& work) {
  int left = threadStartsBeforeFailure.load();
  while (left > 0 && !threadStartsBeforeFailure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  std::thread(std::forward<Work>(work)).detach();
}
}  // namespace

bool Browser::ensureRunning(std::string* reason) {
  auto& s = *impl_;
  {
    std::lock_guard lock(s.m);
    if (s.running) return true;
  }
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    ns::Log("web page engine: " + why);
    return false;
  };
  const std::string binary = browserPath();
  if (binary.empty()) return fail("no browser (chromium) on PATH");
  if (access(binary.c_str(), X_OK) != 0) return fail("the browser " + binary + " cannot be run");

  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  // The browser's sockets live in its temporary folder, and a socket's path
  // is short: a long temporary folder gives way to /tmp.
  if (temp.string().size() > kLongestTemp) temp = "/tmp";
  {
    std::lock_guard lock(s.m);
    if (!s.swept) {
      s.swept = true;
      sweepLeftovers(temp);
    }
  }
  std::string tmpl = (temp / (std::string(kFolderPrefix) + "XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return fail("no folder for the browser's profile");
  const std::string dir = tmpl;
  const int lockFd = open((dir + "/" + kOwnerLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0 || flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (lockFd >= 0) close(lockFd);
    std::filesystem::remove_all(dir, ec);
    return fail("no lock for the browser's profile");
  }
  const int ownerLock = highFd(lockFd);

  std::vector<std::string> environment;
  if (!browserEnvironment(dir, environment)) {
    close(ownerLock);
    std::filesystem::remove_all(dir, ec);
    return fail("no folders for the browser");
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int commands[2], answers[2], alive[2];
  auto unwind = [&](int opened) {
    const int* pairs[] = {commands, answers, alive};
    for (int i = 0; i < opened; ++i) close(pairs[i][0]), close(pairs[i][1]);
    close(ownerLock);
    std::filesystem::remove_all(dir, ec);
    return fail("no pipe");
  };
  if (!makePipe(commands)) return unwind(0);
  if (!makePipe(answers)) return unwind(1);
  if (!makePipe(alive)) return unwind(2);

  std::vector<std::string> args = {"/bin/sh", "-c", kKeeperScript, "corvane-browser-keeper", binary, dir,
                                   "--headless", "--remote-debugging-pipe", "--disable-gpu", "--disable-quic",
                                   "--no-first-run", "--no-default-browser-check",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--disable-extensions", "--disable-default-apps",
                                   "--disable-dev-shm-usage", "--mute-audio", "--no-proxy-server",
                                   // Shaders kept for a next run would die with the profile; keeping
                                   // them only synced the disk.
                                   "--disable-gpu-shader-disk-cache",
                                   // Pages get every answer from our own URL loading; the browser
                                   // itself reaches nothing, this machine included (a WebSocket).
                                   "--host-resolver-rules=MAP * ~NOTFOUND",
                                   // Frames of other origins stay in the page's own target, whose
                                   // requests are the ones answered here. The address bar's pop-ups
                                   // are pages of the browser's own, made at its start for a window
                                   // nobody sees. A document left is kept in no back-forward cache,
                                   // where a lock or a worker it holds would outlive it into the
                                   // next view's page.
                                   // The profile is thrown away when the program ends, yet each of
                                   // these services builds a database in it at the browser's start
                                   // and syncs it to the disk: reports and error logs nobody sends
                                   // (the browser reaches nothing), shared compression dictionaries
                                   // (answers come from our own loading), performance-observer
                                   // rules, the heavy-ad opt-outs and the records of sites that
                                   // bounced a page on (a sign-in's hops). The usage-metrics
                                   // database stays: without its engine the browser lost pages'
                                   // large answers and compiled scripts.
                                   "--disable-features=IsolateOrigins,site-per-process,Translate,MediaRouter,"
                                   "WebUIOmniboxPopup,WebUIOmniboxAimPopup,BackForwardCache,"
                                   "Reporting,CompressionDictionaryTransport,DeclarativePerformanceObserver,"
                                   "HeavyAdPrivacyMitigations,DIPS",
                                   // The form-filling database the browser makes at its start, of
                                   // no use to our pages, is written ahead to a log: its every
                                   // change no longer waits for the disk. Pages' local and session
                                   // storage go to databases of the same kind, whose making syncs
                                   // less than the stores they replace.
                                   "--enable-features=SqlWALModeOnWebDatabase,DomStorageSqlite",
                                   // A script is compiled on the page's thread, where the engine
                                   // finds what it compiled of the same script before (the kept
                                   // page's renderer keeps it); parsed as it streams in, the
                                   // viewer's scripts were parsed again at every open.
                                   "--js-flags=--no-script-streaming",
                                   // A JPEG is decoded at a scale that keeps it within about 16
                                   // million pixels, however large it is: a document's pictures, or a
                                   // picture shown, cannot take the browser's memory one at a time.
                                   "--max-decoded-image-size-mb=16",
                                   "--hide-scrollbars",
                                   // The first tab is blank, not the browser's new-tab page, whose
                                   // scripts ran for most of a second after the start and slowed
                                   // the first page shown.
                                   "about:blank"};
  if (geteuid() == 0) args.insert(args.begin() + 6, "--no-sandbox");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
  posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
  posix_spawn_file_actions_adddup2(&actions, alive[0], 5);
  posix_spawn_file_actions_adddup2(&actions, ownerLock, 6);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The keeper outlives the program by its browser's end: what its shell
  // could say then (a fork refused) would land in the program's output
  // after the program said its last.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(commands[0]);
  close(answers[1]);
  close(alive[0]);
  if (rc != 0) {
    close(commands[1]), close(answers[0]), close(alive[1]), close(ownerLock);
    std::filesystem::remove_all(dir, ec);
    return fail("the browser could not be started");
  }

  static std::once_flag registered;
  std::call_once(registered, [] {
    // Registered once a browser is about to start, after the objects the
    // program made before; the reader's own live to the process's end.
    std::atexit(stopReadingAtExit);
    std::at_quick_exit(stopReadingAtExit);
  });
  std::uint64_t gen;
  {
    std::lock_guard lock(s.m);
    s.running = true;
    s.answered = false;
    s.keeper = pid;
    s.toBrowser = commands[1];
    s.fromBrowser = answers[0];
    s.keepAlive = alive[1];
    s.ownerLock = ownerLock;
    s.profile = dir;
    gen = ++s.generation;
  }
  // A browser nobody reads would look alive for ever and answer nothing: with
  // no thread for its reader it is ended at once, as one that died.
  try {
    startDetached([&s, fd = answers[0], gen] { s.readLoop(fd, gen); });
  } catch (const std::system_error&) {
    {
      std::lock_guard lock(s.m);
      s.fromBrowser = -1;
    }
    close(answers[0]);
    s.ended(gen);
    return fail("no thread to read the browser");
  }

  // The start is never waited for here: what is sent meanwhile waits in the
  // pipe. A browser that does not answer in time is ended, and every
  // question asked of it fails.
  send("Browser.getVersion", json::object(), "", [&s, gen](const Reply&) {
    std::lock_guard lock(s.m);
    if (gen == s.generation) s.answered = true;
    s.cv.notify_all();
  });
  // A page's download is no file of ours.
  sendWithoutReply("Browser.setDownloadBehavior", {{"behavior", "deny"}}, "");
  try {
    startDetached([&s, gen, limit = startLimitSeconds.load()] {
      std::unique_lock lock(s.m);
      const bool answered = s.cv.wait_for(lock, std::chrono::duration<double>(limit), [&] {
        return gen != s.generation || !s.running || s.answered;
      });
      if (!answered && gen == s.generation) {
        ns::Log("web page engine: the browser did not answer in time");
        s.endLocked("the browser did not answer in time");
      }
    });
  } catch (const std::system_error&) {
    // Unwatched, a browser that never answers would hold its pages for ever.
    std::lock_guard lock(s.m);
    if (gen == s.generation) s.endLocked("no thread to watch the browser's start");
    return fail("no thread to watch the browser's start");
  }
  return true;
}

void Browser::failThreadStartForTesting(int nth) { threadStartsBeforeFailure = nth; }

void Browser::setStartLimitForTesting(double seconds) { startLimitSeconds = seconds > 0 ? seconds : kStartLimitSeconds; }

void Browser::sendWithoutReply(const std::string& method, const nlohmann::json& params, const std::string& sessionId) {
  sendMessage(method, params, sessionId, {}, false);
}

void Browser::send(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                   ReplyHandler handler) {
  sendMessage(method, params, sessionId, std::move(handler), true);
}

void Browser::sendMessage(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                          ReplyHandler handler, bool awaitsReply) {
  auto& s = *impl_;
  std::string text;
  int fd;
  {
    std::lock_guard lock(s.m);
    if (!s.running) {
      fd = -1;
    } else {
      const std::uint64_t id = s.nextId++;
      json message = {{"id", id}, {"method", method}, {"params", params}};
      if (!sessionId.empty()) message["sessionId"] = sessionId;
      text = message.dump(-1, ' ', false, json::error_handler_t::replace);
      text.push_back('\0');
      if (awaitsReply) s.pending.emplace(id, Impl::Pending{method, std::move(handler), sessionId});
      s.updateActivity();
      fd = s.toBrowser;
    }
  }
  if (fd < 0) {
    if (handler) {
      Reply reply;
      reply.error = "the web page engine is not running";
      // A browser that ended between this call and the last tells its
      // sessions so.
      reply.browserEnded = true;
      handler(reply);
    }
    return;
  }
  std::lock_guard write(s.writeMutex);
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the reader sees the end and fails the answer
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool Browser::sendAndWait(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                          nlohmann::json* result, double limitSeconds, std::string* error) {
  struct Wait {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool ok = false;
    json result;
    std::string error;
  };
  auto wait = std::make_shared<Wait>();
  send(method, params, sessionId, [wait](const Reply& reply) {
    std::lock_guard lock(wait->m);
    wait->done = true;
    wait->ok = !reply.error;
    if (reply.result) wait->result = *reply.result;
    if (reply.error) wait->error = *reply.error;
    wait->cv.notify_all();
  });
  std::unique_lock lock(wait->m);
  const bool answered = wait->cv.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return wait->done; });
  if (!answered) {
    if (error) *error = "no answer in time";
    return false;
  }
  if (result) *result = std::move(wait->result);
  if (error) *error = wait->error;
  return wait->ok;
}

bool Browser::setEventHandler(const std::string& sessionId, EventHandler handler) {
  std::lock_guard lock(impl_->m);
  if (!impl_->running) return false;
  impl_->handlers[sessionId] = std::move(handler);
  return true;
}

void Browser::setLongTextTaker(const std::string& method, const std::string& key, LongTextTaker taker) {
  std::lock_guard lock(impl_->m);
  impl_->longTexts[method] = {key, std::move(taker)};
}

void Browser::removeEventHandler(const std::string& sessionId) {
  std::lock_guard lock(impl_->m);
  impl_->handlers.erase(sessionId);
}

std::size_t Browser::mostMessageBytesHeld() const { return impl_->mostHeld.load(); }

void Browser::forgetMostMessageBytesHeldForTesting() { impl_->mostHeld.store(0); }

void Browser::killForTesting() {
  std::lock_guard lock(impl_->m);
  impl_->endLocked("the web page engine ended");
}

void Browser::endAfterMalformedMessage(const std::string& why) {
  std::uint64_t gen;
  {
    std::lock_guard lock(impl_->m);
    gen = impl_->generation;
  }
  impl_->endMalformed(gen, why);
}

std::string Browser::profileFolder() const {
  std::lock_guard lock(impl_->m);
  return impl_->profile;
}

namespace {

// The keeper's descendants: the browser and its helpers.
std::set<pid_t> descendantsOf(pid_t root) {
  if (root <= 0) return {};
  std::map<pid_t, pid_t> parent;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid;
    if (rest >> state >> ppid) parent[std::stoi(name)] = ppid;
  }
  std::set<pid_t> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, ppid] : parent)
      if (tree.count(ppid) && tree.insert(pid).second) grew = true;
  }
  tree.erase(root);
  return tree;
}

}  // namespace

int Browser::keeperProcess() const {
  std::lock_guard lock(impl_->m);
  return impl_->keeper;
}

namespace {

// A field of a file of each of the processes (as "VmHWM:" of "status"), in
// kilobytes, summed over them.
long summedField(const std::set<pid_t>& processes, const char* file, const std::string& field) {
  long total = 0;
  for (pid_t pid : processes) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(field, 0) == 0) total += std::atol(line.c_str() + field.size());
  }
  return total;
}

}  // namespace

long Browser::peakMemoryKB() const { return summedField(descendantsOf(keeperProcess()), "status", "VmHWM:"); }

long Browser::memoryPSSKB() const { return summedField(descendantsOf(keeperProcess()), "smaps_rollup", "Pss:"); }

std::vector<std::pair<int, double>> Browser::rendererProcessorSeconds() const {
  static const long ticks = sysconf(_SC_CLK_TCK);
  std::vector<std::pair<int, double>> used;
  if (ticks <= 0) return used;
  for (pid_t pid : descendantsOf(keeperProcess())) {
    const std::string folder = "/proc/" + std::to_string(pid);
    std::ifstream cmdline(folder + "/cmdline");
    const std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // The zygote's children name their kind in a title of their own.
    const auto kind = command.find("--type=renderer");
    if (kind == std::string::npos) continue;
    const std::size_t after = kind + std::strlen("--type=renderer");
    if (after < command.size() && command[after] != '\0' && command[after] != ' ') continue;
    std::ifstream stat(folder + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    // After the name: the state and ten fields, then utime and stime.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int i = 0; i < 11 && rest >> field; ++i) {
    }
    unsigned long long user = 0, system = 0;
    if (rest >> user >> system) used.emplace_back(pid, static_cast<double>(user + system) / static_cast<double>(ticks));
  }
  return used;
}

}  // namespace wk::detail
