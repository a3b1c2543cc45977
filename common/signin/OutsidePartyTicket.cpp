#include "common/signin/OutsidePartyTicket.h"

#include "common/helpers/PXUtility.h"
#include "platform/foundation/Log.h"

namespace outsideparty {

namespace {

std::string withoutHashes(std::string text) {
  std::erase(text, '#');
  return text;
}

std::optional<std::string> textOf(const ns::Dictionary& dic, const char* key) {
  const ns::Value* value = dic.find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

}  // namespace

std::string pageURLOf(const std::string& authURL) {
  const std::size_t hash = authURL.find('#');
  std::string base = authURL.substr(0, hash);
  const std::string fragment = hash == std::string::npos ? std::string() : authURL.substr(hash);
  const std::size_t mark = base.find('?');
  if (mark == std::string::npos)
    base += "?platform=iOS";
  else if (mark + 1 == base.size())
    base += "platform=iOS";
  else
    base += "&platform=iOS";
  return base + fragment;
}

ns::Dictionary ticketDictionaryOf(const std::string& url) {
  ns::Dictionary ticket;
  const std::size_t mark = url.find('?');
  if (mark == std::string::npos) return ticket;
  const std::string query = url.substr(mark + 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string piece = query.substr(start, end - start);
    if (const std::size_t eq = piece.find('='); eq != std::string::npos)
      ticket.set(withoutHashes(piece.substr(0, eq)), withoutHashes(piece.substr(eq + 1)));
    start = end + 1;
  }
  return ticket;
}

bool isAnswer(const std::string& url, const std::optional<std::string>& matchURL, std::int64_t& indexTicket) {
  if (matchURL && !matchURL->empty() && url.find(*matchURL) != std::string::npos) return true;
  if (url.find("ticket=") == std::string::npos) return false;
  if (indexTicket == 2) {
    indexTicket = 1;
    return true;
  }
  ++indexTicket;
  return false;
}

bool signsInByTicket(const std::optional<std::string>& authType, const std::optional<std::string>& serverVersion) {
  if (authType != "wisedu_sync" && authType != "wisedu") return false;
  return !serverVersion ||
         !PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(serverVersion, std::string(kThirdPartyVersion));
}

std::optional<Session> exchangeTicket(const std::string& url, const std::optional<std::string>& authType,
                                      const std::optional<std::string>& serviceURL,
                                      const std::optional<std::string>& serverVersion, const Requests& requests) {
  if (url.find('?') == std::string::npos) return std::nullopt;
  ns::Dictionary ticket = ticketDictionaryOf(url);
  std::optional<ns::Dictionary> answer;
  if (signsInByTicket(authType, serverVersion)) {
    if (serviceURL) ticket.set("service", *serviceURL);
    if (requests.byTicket) answer = requests.byTicket(ticket);
  } else if (requests.byCertification) {
    answer = requests.byCertification(ticket);
  }
  if (!answer) return std::nullopt;
  if (answer->find("errcode")) {
    ns::Log("The outside party's sign-in was refused");
    return std::nullopt;
  }
  const std::optional<std::string> userid = textOf(*answer, "userid");
  const std::optional<std::string> tokenid = textOf(*answer, "tokenid");
  if (!userid || !tokenid) {
    ns::Log("The outside party's sign-in answer has no session");
    return std::nullopt;
  }
  Session session{std::move(*answer), std::nullopt};
  if (requests.accountOf) session.account = requests.accountOf(*userid, *tokenid);
  return session;
}

}  // namespace outsideparty
