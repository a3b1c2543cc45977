// The comment, message-read, server-time and watermark-configuration calls,
// and the organisation's comments behind them.
#include <chrono>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

// Counts only messages that change from unread to read. Another user's messages, unknown ids and
// messages already read add nothing, and ids {"a", "a"} count once because the inner loop stops at
// the first match.
std::size_t Organisation::markMessagesRead(const std::string& userId, const std::vector<std::string>& ids) {
  std::lock_guard<std::mutex> lock(mu_);
  std::size_t marked = 0;
  for (OrgMessage& m : messages_) {
    if (m.userId != userId || m.isRead) continue;
    for (const std::string& id : ids) {
      if (id != m.id) continue;
      m.isRead = true;
      ++marked;
      break;
    }
  }
  return marked;
}

OrgComment Organisation::addComment(const std::string& docid, const std::string& commentatorId,
                                    const std::string& text, const std::string& answerToId, std::int64_t time) {
  std::lock_guard<std::mutex> lock(mu_);
  // The number is taken and the comment stored under one lock, so two concurrent calls can't get
  // the same id. The counter goes up before use and removal leaves it alone, so a deleted
  // comment's id isn't given out again here.
  OrgComment c{++lastCommentId_, docid, text, commentatorId, answerToId, time};
  comments_.push_back(c);
  return c;
}

// Returns copies in the order the comments were added, which is also the order getcomment lists
// them in.
std::vector<OrgComment> Organisation::commentsOn(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgComment> found;
  for (const OrgComment& c : comments_)
    if (c.docid == docid) found.push_back(c);
  return found;
}

std::optional<OrgComment> Organisation::comment(std::int64_t id) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const OrgComment& c : comments_)
    if (c.id == id) return c;
  return std::nullopt;
}

bool Organisation::removeComment(std::int64_t id) {
  std::lock_guard<std::mutex> lock(mu_);
  // The result tells whether a comment with that id existed; an unknown id changes nothing and
  // gives false.
  return std::erase_if(comments_, [id](const OrgComment& c) { return c.id == id; }) > 0;
}

// Reads the digits after the last dash: "user-12" and "12" both give 12. An id with no number
// there, such as "user-" or "user-x", or one too large for the type, makes stoll throw and gives
// 0.
std::int64_t Organisation::userNumber(const std::string& userId) {
  const std::size_t dash = userId.rfind('-');
  try {
    return std::stoll(userId.substr(dash == std::string::npos ? 0 : dash + 1));
  } catch (const std::exception&) {
    return 0;
  }
}

// The reverse of userNumber, found by searching; if two ids end in the same number, the first in
// users() order wins.
std::optional<OrgUser> Organisation::userByNumber(std::int64_t number) const {
  for (const OrgUser& u : users())
    if (userNumber(u.id) == number) return u;
  return std::nullopt;
}

ns::Dictionary TestCorvane::defaultDocWatermarkConfig() {
  auto part = [](bool enabled) {
    return ns::Value(ns::Dictionary{
        {"enabled", enabled}, {"fontsize", 16}, {"color", "#999999"}, {"transparency", 30}, {"layout", 1}});
  };
  // The text part starts as a disabled copy of the common settings and then gains a content key,
  // which the user and date parts don't have.
  ns::Dictionary text = part(false).dictionary();
  text.set("content", "");
  return ns::Dictionary{{"user", part(true)}, {"date", part(true)}, {"text", ns::Value(text)}};
}

namespace {

std::int64_t microsecondsNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Whether a UTF-8 text holds a character beyond the basic plane (emoji and
// the like): a four-byte sequence.
bool beyondBasicPlane(const std::string& text) {
  // Continuation bytes lie between 0x80 and 0xBF, so a byte from 0xF0 up can only be the lead of a
  // four-byte sequence: U+1F600 starts with F0, while "é" is C3 A9 and passes. The loop variable
  // must be unsigned, as a signed char would never reach 0xF0.
  for (unsigned char c : text)
    if (c >= 0xF0) return true;
  return false;
}

}  // namespace

// The handlers keep their own copies of the settings, so changing the caller's object afterwards
// has no effect. The organisation is held by reference and must outlive them.
void TestCorvane::addMetadataResources(MetadataSettings settings) {
  Organisation& org = *org_;
  // Writes the 401 itself, so a caller that gets nothing back just returns.
  auto signedInUser = [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = org.userForToken(in.queryValue("tokenid"));
    if (!user) out.error(401, 401001, "invalid token");
    return user;
  };
  // The signed-in user and the commented entry, or the error already written.
  auto commentCall = [&org, signedInUser, settings](const ServerRequest& in, ServerResponse& out,
                                                    long disabledErrcode) -> std::optional<std::pair<OrgUser, std::string>> {
    // The first failed check decides the answer: token, then comments enabled, then entry, then
    // permission. With comments disabled, an unknown docid therefore still gets the 403 and not
    // the 404.
    auto user = signedInUser(in, out);
    if (!user) return std::nullopt;
    if (!settings.commentsEnabled) {
      out.error(403, disabledErrcode, "comments are not enabled");
      return std::nullopt;
    }
    const std::string docid = in.json["docid"].stringValue();
    // A docid may name a library as well as a file or folder.
    if (!org.entry(docid) && !org.library(docid)) {
      out.error(404, 404006, "entry not found");
      return std::nullopt;
    }
    // Fails only if bit 1 was withheld from this user on this very docid.
    if (!org.holdsPermission(user->id, docid, 1)) {
      out.error(403, 403002, "no permission");
      return std::nullopt;
    }
    return std::make_pair(*user, docid);
  };

  vlsp_->on("/file", "getcomment", [&org, commentCall, settings](const ServerRequest& in, ServerResponse& out) {
    auto call = commentCall(in, out, 403142);
    if (!call) return;
    // Comes after the shared checks, so even in this mode a bad token or unknown entry is an
    // error. The answer has no comments key.
    if (settings.commentsModeOff) return out.json(ns::Value(ns::Dictionary{{"mode", 0}}));
    ns::Array records;
    for (const OrgComment& c : org.commentsOn(call->second)) {
      auto commentator = org.userById(c.commentatorId);
      // Only user ids are stored, so names are looked up on each request. A comment that answers
      // nobody, or a user no longer found, gives an empty name.
      auto answered = c.answerToId.empty() ? std::nullopt : org.userById(c.answerToId);
      records.push_back(ns::Value(ns::Dictionary{{"id", static_cast<long long>(c.id)},
                                                 {"comment", c.comment},
                                                 {"answerto", answered ? answered->name : std::string()},
                                                 {"commentator", commentator ? commentator->name : std::string()},
                                                 {"commentatorid", static_cast<long long>(Organisation::userNumber(c.commentatorId))},
                                                 {"time", static_cast<long long>(c.time)}}));
    }
    out.json(ns::Value(ns::Dictionary{{"comments", records}}));
  });
  vlsp_->on("/file", "submitcomment", [&org, commentCall](const ServerRequest& in, ServerResponse& out) {
    auto call = commentCall(in, out, 403142);
    if (!call) return;
    const std::string text = in.json["comment"].stringValue();
    // Refused before anything is stored, so a rejected text uses up no comment id.
    if (beyondBasicPlane(text)) return out.error(400, 400002, "invalid parameter: comment");
    std::string answerToId;
    const std::string answerTo = in.json["answertoid"].stringValue();
    if (!answerTo.empty()) {
      std::int64_t number = 0;
      try {
        number = std::stoll(answerTo);
      } catch (const std::exception&) {
      }
      // The client sends the user's number, as getcomment reports it in commentatorid; the comment
      // stores the full user id it maps back to.
      auto answered = org.userByNumber(number);
      if (!answered) return out.error(400, 400002, "invalid parameter: answertoid");
      answerToId = answered->id;
    }
    OrgComment c = org.addComment(call->second, call->first.id, text, answerToId, microsecondsNow());
    out.json(ns::Value(ns::Dictionary{{"id", static_cast<long long>(c.id)}, {"time", static_cast<long long>(c.time)}}));
  });
  vlsp_->on("/file", "deletecomment", [&org, commentCall](const ServerRequest& in, ServerResponse& out) {
    // The same checks as for the other two calls, but disabled comments are reported with a code
    // of their own.
    auto call = commentCall(in, out, 403143);
    if (!call) return;
    std::int64_t id = 0;
    try {
      id = std::stoll(in.json["commentid"].stringValue());
    } catch (const std::exception&) {
      return out.error(400, 400002, "invalid parameter: commentid");
    }
    auto c = org.comment(id);
    // A comment that doesn't exist, or that belongs to another docid, is passed over and the call
    // still succeeds; only someone else's comment on this entry is refused.
    if (c && c->docid == call->second) {
      if (c->commentatorId != call->first.id) return out.error(403, 403002, "not your comment");
      org.removeComment(id);
    }
    out.json(ns::Value(ns::Dictionary{}));
  });

  korp_->on("/message", "read2", [&org, signedInUser](const ServerRequest& in, ServerResponse& out) {
    auto user = signedInUser(in, out);
    if (!user) return;
    std::vector<std::string> ids;
    for (const ns::Value& id : in.json["msgids"].array()) ids.push_back(id.stringValue());
    // The count is dropped: ids that match no unread message of this user raise no error.
    org.markMessagesRead(user->id, ids);
    out.json(ns::Value(ns::Dictionary{}));
  });
  korp_->on("/auth", "servertime", [signedInUser, settings](const ServerRequest& in, ServerResponse& out) {
    if (!signedInUser(in, out)) return;
    // A serverTime given in the settings is answered unchanged on every call; without it the clock
    // is read per request, in microseconds.
    out.json(ns::Value(ns::Dictionary{{"time", static_cast<long long>(settings.serverTime.value_or(microsecondsNow()))}}));
  });
  korp_->on("/config", "getdocwatermarkconfig", [settings](const ServerRequest&, ServerResponse& out) {
    out.json(ns::Value(settings.docWatermarkConfig.value_or(defaultDocWatermarkConfig())));
  });
}

}  // namespace corvane::test
