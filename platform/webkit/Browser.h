// The page engine behind the web views: one headless browser per process,
// started on first need and spoken to over the DevTools protocol on a pipe
// (JSON messages ended by NUL on two file descriptors; no port, no display).
// A small keeper shell owns the browser and its profile folder: when this
// process ends in any way, the keeper ends the browser and removes the folder.
//
// Internal to the web views. Answers and events arrive on the reader thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace wk::detail {

// The answer to one command: its result, or the protocol's error text (also
// when the browser ended before answering).
struct Reply {
  const nlohmann::json* result = nullptr;
  std::optional<std::string> error;
  // The browser ended before answering, or before it could be asked; its
  // sessions hear "Browser.ended".
  bool browserEnded = false;
  // The page's session ended before answering; it hears
  // "Target.detachedFromTarget".
  bool sessionEnded = false;
};
using ReplyHandler = std::function<void(const Reply&)>;
// One event of a session (method, params); "Browser.ended" when the browser
// process went away, and "Target.detachedFromTarget" to the session itself
// when that session ended.
using EventHandler = std::function<void(const std::string& method, const nlohmann::json& params)>;
class LongTextSink;
// What takes the long Base64 text at params.<key> of an event of one of our
// sessions: a sink the text is written to as it comes (or at once, when
// its message came whole), then handed the event's params (that text empty). None: the event
// goes to its session's handler with its text, as any other.
using LongTextTaker = std::function<std::unique_ptr<LongTextSink>()>;

class Browser {
 public:
  static Browser& shared();

  // Starts the browser when none runs, without waiting for it: commands sent
  // meanwhile wait for it, and fail should it not answer within the start
  // limit. False, with the reason, when it cannot be started at all.
  bool ensureRunning(std::string* reason);
  // The start limit (real seconds; 0: the default) for browsers started
  // from now on.
  static void setStartLimitForTesting(double seconds);
  // Tests only: the nth thread the browser's start asks for from now on
  // cannot be had (0: every one can).
  static void failThreadStartForTesting(int nth);
  bool isRunning() const;
  // One number per browser started.
  std::uint64_t generation() const;
  // Which browser runs the pages: the setting, else "chromium" or
  // "chromium-browser" on PATH; "" when there is none.
  static std::string browserPath();
  // Real: the browser runs the pages (the default). Off: no browser is
  // started and pages are driven from outside (WebView's page side).
  static bool pagesRunInBrowser();

  // Sends a command (to a session, or to the browser when sessionId is
  // empty); the handler runs once on the reader thread.
  void send(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
            ReplyHandler handler = {});
  // Sends a command that gets no answer (one that ends its page).
  void sendWithoutReply(const std::string& method, const nlohmann::json& params, const std::string& sessionId);
  // Sends and waits (real time, bounded) for the answer. False on time-out,
  // error or a browser that ended; the result is copied out.
  bool sendAndWait(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                   nlohmann::json* result, double limitSeconds, std::string* error = nullptr);

  // Kept only while the browser runs: a session of a browser that ended is
  // none of the next one's, and would never hear "Browser.ended". False when
  // not kept.
  bool setEventHandler(const std::string& sessionId, EventHandler handler);
  void removeEventHandler(const std::string& sessionId);
  // The taker of every long text at params.<key> of the event `method`
  // (any session of ours), instead of its session's handler; one per event.
  void setLongTextTaker(const std::string& method, const std::string& key, LongTextTaker taker);

  // The most room for the browser's messages a reader has held at once
  // since the process began, in bytes.
  std::size_t mostMessageBytesHeld() const;
  // Tests only: that count starts again from nothing, as in a fresh process.
  void forgetMostMessageBytesHeldForTesting();

  // Ends the browser (tests of a dying engine); sessions hear "Browser.ended".
  // Its keeper removes its folder before they hear.
  void killForTesting();
  // Ends the running browser as one that sent what cannot be read, with a
  // log line; sessions hear "Browser.ended".
  void endAfterMalformedMessage(const std::string& why);
  // The folder of the last browser started (its profile inside), which goes
  // with that browser.
  std::string profileFolder() const;
  // The browser process's resident memory at its peak so far, in kilobytes,
  // summed over its processes (0 when unknown).
  long peakMemoryKB() const;
  // The memory the browser's processes hold now, each page they share
  // counted once over them all (their proportional sets), in kilobytes.
  long memoryPSSKB() const;
  // The processor time each renderer process now running has used so far,
  // in seconds, by process id.
  std::vector<std::pair<int, double>> rendererProcessorSeconds() const;

  ~Browser();

 private:
  Browser();
  static void stopReadingAtExit();
  int keeperProcess() const;
  void sendMessage(const std::string& method, const nlohmann::json& params, const std::string& sessionId,
                   ReplyHandler handler, bool awaitsReply);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How long (real seconds; 0: the default) a page a view left may go without
// a step towards clean before it is closed instead of kept.
void setKeptPageStepLimitForTesting(double seconds);
// How long (real seconds; 0: the default) a view waits for the page readied
// ahead to load before it makes its own.
void setReadiedPageWaitForTesting(double seconds);

}  // namespace wk::detail
