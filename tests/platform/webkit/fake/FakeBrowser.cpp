// A browser of the tests' own, started in place of the real one: it reads
// DevTools commands (JSON ended by NUL) on descriptor 3 and answers on 4 as a
// browser would, loading each page at once, and writes what its scenario
// file says where it says so.
//
//   corvane-fake-browser --scenario FILE [the browser's flags, ignored]
//
// Scenario lines, each TEXT a message written as it stands (a NUL follows):
//   reply METHOD TEXT   the answer to the first METHOD command
//   after METHOD TEXT   written right after answering the first METHOD
//   loaded TEXT         written once a page's load has been told
//   flood TEXT          written after that again and again, until the browser
//                       is ended (it reads no command meanwhile)
//   hold METHOD TEXT    the first METHOD command whose params hold TEXT gets
//                       no answer, as a page's that closes first never does
//   mute METHOD TEXT    as hold, and no command to that page's session is
//                       answered or followed after it: a page whose renderer
//                       the browser can no longer reach
//   late METHOD TEXT    the first METHOD command whose params hold TEXT is
//                       followed at once but answered only just before the
//                       next Target.getTargets is
// Page.captureScreenshot is answered with a picture of another colour each
// time. In TEXT, {id} is the command's id, {session} and {target} the page's,
// {key} the key of the page's script, {deep:N} N nested lists and {huge:N}
// N letters.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

struct Rule {
  std::string when;  // "reply", "after", "loaded", "flood", "hold", "mute", "late"
  std::string method;
  std::string text;
};

std::list<Rule> rules;
std::string pageKey;
std::map<std::string, std::string> targetOfSession;
std::map<std::string, std::pair<std::string, std::string>> documentRequests;  // request -> session, url
std::set<std::string> muted;  // sessions
std::map<std::string, std::string> documentOfSession;  // the URL each page shows
std::vector<std::string> lateAnswers;
int nextTarget = 1, nextRequest = 1, nextContext = 1;
bool autoAttach = false;  // new targets are attached, held, as they are made

void writeAll(const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(4, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::exit(0);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void writeMessage(const std::string& text) { writeAll(text + std::string(1, '\0')); }

std::string expand(std::string text, const json& command, const std::string& session) {
  const std::string target = targetOfSession.count(session) ? targetOfSession[session] : "";
  const std::map<std::string, std::string> names = {
      {"id", command.is_object() && command.contains("id") ? command["id"].dump() : "0"},
      {"session", session},
      {"target", target},
      {"key", pageKey}};
  std::string out;
  static const std::regex placeholder(R"(\{(id|session|target|key|deep:[0-9]+|huge:[0-9]+)\})");
  std::smatch match;
  while (std::regex_search(text, match, placeholder)) {
    out += match.prefix();
    const std::string name = match[1];
    if (name.rfind("deep:", 0) == 0) {
      const std::size_t n = std::stoul(name.substr(5));
      out += std::string(n, '[') + std::string(n, ']');
    } else if (name.rfind("huge:", 0) == 0) {
      out += std::string(std::stoul(name.substr(5)), 'a');
    } else {
      out += names.at(name);
    }
    text = match.suffix();
  }
  return out + text;
}

// The first rule of that kind (and method), taken.
std::optional<std::string> take(const std::string& when, const std::string& method) {
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (it->when != when || it->method != method) continue;
    std::string text = it->text;
    rules.erase(it);
    return text;
  }
  return std::nullopt;
}

// The first rule of these kinds for the command, taken.
bool taken(const std::set<std::string>& kinds, const std::string& method, const json& params,
           const std::string& session) {
  const std::string text = params.dump();
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (!kinds.count(it->when) || it->method != method || text.find(it->text) == std::string::npos)
      continue;
    if (it->when == "mute") muted.insert(session);
    rules.erase(it);
    return true;
  }
  return false;
}

// The first hold or mute rule for the command, taken; or the session muted.
bool held(const std::string& method, const json& params, const std::string& session) {
  if (!session.empty() && muted.count(session)) return true;
  return taken({"hold", "mute"}, method, params, session);
}

void event(const std::string& method, const json& params, const std::string& session) {
  json message = {{"method", method}, {"params", params}};
  if (!session.empty()) message["sessionId"] = session;
  writeMessage(message.dump());
}

// The page's document has come: it commits and loads.
void commit(const std::string& session, const std::string& url) {
  const std::string target = targetOfSession[session];
  event("Page.frameNavigated", {{"frame", {{"id", target}, {"url", url}, {"loaderId", "L"}, {"mimeType", "text/html"}}}},
        session);
  event("Runtime.executionContextCreated",
        {{"context", {{"id", nextContext++}, {"origin", ""}, {"name", ""},
                      {"auxData", {{"isDefault", true}, {"type", "default"}, {"frameId", target}}}}}},
        session);
  event("Page.loadEventFired", {{"timestamp", 1}}, session);
  event("Page.frameStoppedLoading", {{"frameId", target}}, session);
  documentOfSession[session] = url;
  while (auto text = take("loaded", "")) writeMessage(expand(*text, json(), session));
  if (auto text = take("flood", "")) {
    const std::string message = expand(*text, json(), session) + std::string(1, '\0');
    for (;;) writeAll(message);
  }
}

json answerOf(const std::string& method, const json& params, const std::string& session) {
  if (method == "Browser.getVersion") return {{"protocolVersion", "1.3"}, {"product", "Fake/1"}};
  if (method == "Target.createTarget") return {{"targetId", "T" + std::to_string(nextTarget++)}};
  if (method == "Target.attachToTarget") {
    const std::string id = "S" + std::to_string(nextTarget);
    targetOfSession[id] = params.value("targetId", "");
    return {{"sessionId", id}};
  }
  if (method == "Page.addScriptToEvaluateOnNewDocument") {
    static const std::regex key(R"re(var key = "([0-9a-f]+)")re");
    std::smatch match;
    const std::string source = params.value("source", "");
    if (std::regex_search(source, match, key)) pageKey = match[1];
    return {{"identifier", "1"}};
  }
  if (method == "Page.navigate") return {{"frameId", targetOfSession[session]}, {"loaderId", "L"}};
  if (method == "Runtime.evaluate") {
    // What a kept page's forgetting asks: the origin of the page's document.
    if (params.value("expression", "").find("location.origin") != std::string::npos) {
      const std::string url = documentOfSession[session];
      const auto scheme = url.find("://");
      const auto path = scheme == std::string::npos ? scheme : url.find('/', scheme + 3);
      const std::string origin = url.rfind("file:", 0) == 0 ? "file://" : url.substr(0, path);
      return {{"result", {{"type", "string"}, {"value", origin}}}};
    }
    return {{"result", {{"type", "undefined"}}}};
  }
  if (method == "Target.getTargets") {
    json infos = json::array();
    std::set<std::string> targets;
    for (const auto& [session, target] : targetOfSession)
      if (targets.insert(target).second) infos.push_back({{"targetId", target}, {"type", "page"}});
    return {{"targetInfos", infos}};
  }
  if (method == "Page.captureScreenshot") {
    // A page that changes by itself: each picture of it is of another colour
    // than the last (one red pixel, then one blue one, and so on).
    static int captures = 0;
    static const char* const pictures[] = {
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC",
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC"};
    return {{"data", pictures[captures++ % 2]}};
  }
  return json::object();
}

void follow(const std::string& method, const json& params, const std::string& session) {
  if (method == "Target.setAutoAttach" && session.empty()) autoAttach = params.value("autoAttach", false);
  if (method == "Target.createTarget" && autoAttach) {
    const std::string target = "T" + std::to_string(nextTarget - 1);
    const std::string id = "S" + target;
    targetOfSession[id] = target;
    event("Target.attachedToTarget",
          {{"sessionId", id},
           {"targetInfo", {{"targetId", target}, {"type", "page"}, {"url", "about:blank"}}},
           {"waitingForDebugger", params.value("waitForDebuggerOnStart", true)}},
          "");
    return;
  }
  if (method == "Target.closeTarget") {
    // Its sessions end: the browser says so to its own.
    const std::string target = params.value("targetId", "");
    for (auto it = targetOfSession.begin(); it != targetOfSession.end();) {
      if (it->second != target) {
        ++it;
        continue;
      }
      event("Target.detachedFromTarget", {{"sessionId", it->first}, {"targetId", target}}, "");
      it = targetOfSession.erase(it);
    }
    return;
  }
  if (method == "Page.navigate") {
    const std::string url = params.value("url", "");
    if (url.rfind("data:", 0) == 0 || url.rfind("about:", 0) == 0) return commit(session, url);
    const std::string request = "R" + std::to_string(nextRequest++);
    documentRequests[request] = {session, url};
    event("Fetch.requestPaused",
          {{"requestId", request},
           {"request", {{"url", url}, {"method", "GET"}, {"headers", json::object()}}},
           {"frameId", targetOfSession[session]},
           {"resourceType", "Document"}},
          session);
    return;
  }
  if (method == "Fetch.fulfillRequest") {
    auto it = documentRequests.find(params.value("requestId", ""));
    if (it == documentRequests.end()) return;
    const auto [page, url] = it->second;
    documentRequests.erase(it);
    commit(page, url);
  }
}

void command(const std::string& text) {
  const json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string method = message.value("method", "");
  const std::string session = message.value("sessionId", "");
  const json params = message.value("params", json::object());
  if (held(method, params, session)) return;
  if (method == "Target.getTargets") {
    for (const auto& late : lateAnswers) writeMessage(late);
    lateAnswers.clear();
  }
  if (auto reply = take("reply", method)) {
    writeMessage(expand(*reply, message, session));
  } else {
    json answer = {{"id", message["id"]}, {"result", answerOf(method, params, session)}};
    if (!session.empty()) answer["sessionId"] = session;
    if (taken({"late"}, method, params, session))
      lateAnswers.push_back(answer.dump());
    else
      writeMessage(answer.dump());
  }
  if (auto after = take("after", method)) writeMessage(expand(*after, message, session));
  follow(method, params, session);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc < 3 || std::string(argv[1]) != "--scenario") {
    std::fprintf(stderr, "usage: corvane-fake-browser --scenario FILE [flags]\n");
    return 2;
  }
  std::ifstream scenario(argv[2]);
  for (std::string line; std::getline(scenario, line);) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    Rule rule{line.substr(0, space), "", line.substr(space + 1)};
    if (rule.when != "loaded" && rule.when != "flood") {
      const auto second = rule.text.find(' ');
      rule.method = rule.text.substr(0, second);
      rule.text = second == std::string::npos ? "" : rule.text.substr(second + 1);
    }
    rules.push_back(rule);
  }
  std::string buffer;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(3, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    buffer.append(chunk, static_cast<std::size_t>(n));
    for (std::size_t end; (end = buffer.find('\0')) != std::string::npos; buffer.erase(0, end + 1))
      command(buffer.substr(0, end));
  }
}
