// The external link's save, opening and close answered under 201 or by a
// page, as both generations' link settings screens read them: only a 200
// saves, opens or closes; a 201 goes to the request's check, told, the
// settings staying; a save or an opening answered 200 with a page names no
// link and is only logged; a close answered so is told.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace corvane::test {

struct LinkSaveAnswer {
  const char* name;
  const char* method;  // the link call answered so
  int status;
  bool isPage;
  bool told;
};

inline const std::vector<LinkSaveAnswer>& linkSaveAnswers() {
  static const std::vector<LinkSaveAnswer> answers{
      {"a set under 201", "set", 201, false, true},
      {"an opening under 201", "open", 201, false, true},
      {"a close under 201", "close", 201, false, true},
      {"a set answered by a page", "set", 200, true, false},
      {"an opening answered by a page", "open", 200, true, false},
      {"a close answered by a page", "close", 200, true, true},
  };
  return answers;
}

// Gives the case's link call its answer: the page under 200, or under 201
// the link made (nothing for a close).
template <class Server>
void answerLinkCall(Server& vlsp, const LinkSaveAnswer& c) {
  const std::string method = c.method;
  if (c.isPage) {
    vlsp.failWith("/link", method, 200, ns::Value(std::string("<!DOCTYPE html><html><body>portal</body></html>")),
                  "text/html");
    return;
  }
  const ns::Value link(ns::Dictionary{{"link", "made1234"}, {"perm", 1}, {"limittimes", -1}});
  vlsp.failWith("/link", method, 201, method == "close" ? ns::Value() : link);
}

// What the screen logs for a save or an opening that made no link.
inline const char* loggedForLinkCall(const std::string& method) {
  return method == "open" ? "创建外链出错" : "设置外链出错";
}

// The link calls a save of the case sends: an opening follows the set of a
// link the server has lost.
inline std::vector<std::string> linkCallsFor(const std::string& method) {
  return method == "open" ? std::vector<std::string>{"set", "open"} : std::vector<std::string>{method};
}

}  // namespace corvane::test
