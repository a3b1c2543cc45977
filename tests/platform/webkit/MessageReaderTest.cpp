// What the browser and the pages in it send is read within bounds and by
// kind, never by throwing: each reader against a table of the forms a broken
// browser or a hostile page could send.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"
#include "platform/webkit/MessageReader.h"

namespace {

using json = nlohmann::json;
using wk::detail::PageMessage;

std::string nested(std::size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A page message of the script under key "k" with the given fields.
std::string keyed(const std::string& fields) { return "{\"key\":\"k\"," + fields + "}"; }

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(ProtocolMessages, OnlyTheProtocolsFormsAreRead) {
  struct Case {
    const char* what;
    std::string text;
    bool reads;
    bool repaired = false;
  };
  const std::vector<Case> cases = {
      {"an answer", R"({"id":7,"result":{"a":1},"sessionId":"S"})", true},
      {"an error answer", R"({"id":7,"error":{"code":-32000,"message":"no"}})", true},
      {"an answer with nothing", R"({"id":7})", true},
      {"an event", R"({"method":"Page.loadEventFired","params":{"timestamp":1.5},"sessionId":"S"})", true},
      {"an event without params", R"({"method":"Inspector.detached"})", true},
      {"an id as text", R"({"id":"7","result":{}})", false},
      {"a negative id", R"({"id":-7,"result":{}})", false},
      {"an id with a fraction", R"({"id":7.5,"result":{}})", false},
      {"an id past 64 bits", R"({"id":18446744073709551616,"result":{}})", false},
      {"an error as text", R"({"id":7,"error":"boom"})", false},
      {"an error whose message is a number", R"({"id":7,"error":{"message":5}})", false},
      {"a result as text", R"({"id":7,"result":"fine"})", false},
      {"a numeric sessionId", R"({"method":"Page.loadEventFired","params":{},"sessionId":5})", false},
      {"a method that is a number", R"({"method":5,"params":{}})", false},
      {"neither id nor method", R"({"params":{}})", false},
      {"params as a list", R"({"method":"Page.loadEventFired","params":[]})", false},
      {"a list", R"([1,2])", false},
      {"a number", "7", false},
      {"cut short", R"({"id":7,"result":{)", false},
      {"nothing", "", false},
      {"ill-formed UTF-8", "{\"method\":\"M\",\"params\":{\"t\":\"\xC3\x28\"}}", false},
      {"nested as deep as allowed", R"({"method":"M","params":{"v":)" + nested(wk::detail::kMaxProtocolDepth - 2) + "}}", true},
      {"nested one deeper", R"({"method":"M","params":{"v":)" + nested(wk::detail::kMaxProtocolDepth - 1) + "}}", false},
      {"nested 200,000 deep", R"({"method":"M","params":{"v":)" + nested(200000) + "}}", false},
      {"brackets inside a text do not nest", R"({"method":"M","params":{"v":")" + std::string(5000, '[') + "\"}}", true},
      {"a lone high surrogate", R"({"method":"M","params":{"v":"a\ud800b"}})", true, true},
      {"a lone low surrogate", R"({"method":"M","params":{"v":"a\udc00"}})", true, true},
      {"a high surrogate before another escape", R"({"method":"M","params":{"v":"\ud800\u0041"}})", true, true},
      {"a pair", R"({"method":"M","params":{"v":"\ud83d\ude00"}})", true, false},
      {"an escaped backslash before u", R"({"method":"M","params":{"v":"\\ud800"}})", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json message;
    std::string why;
    bool repaired = true;
    EXPECT_EQ(wk::detail::readProtocolMessage(c.text, message, &why, &repaired), c.reads) << why;
    if (c.reads) {
      EXPECT_EQ(repaired, c.repaired);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }

  json message;
  ASSERT_TRUE(wk::detail::readProtocolMessage(R"({"method":"M","params":{"v":"a\ud800b\udc00","w":"\ud800\u0041"}})",
                                              message, nullptr));
  EXPECT_EQ(message["params"]["v"], "a" + kReplacement + "b" + kReplacement);
  EXPECT_EQ(message["params"]["w"], kReplacement + "A");
  EXPECT_FALSE(wk::detail::readProtocolMessage(std::string(wk::detail::kMaxProtocolMessageBytes + 1, ' '), message, nullptr));
}

// The fields the page driver reads have the kinds it reads them as, or the
// message is not read at all.
TEST(ProtocolMessages, EventsAndResultsHoldTheKindsTheDriverReads) {
  struct Case {
    const char* method;
    const char* params;
    bool passes;
  };
  const std::vector<Case> events = {
      {"Page.frameNavigated", R"({"frame":{"id":"F","url":"http://a/","parentId":"P"}})", true},
      {"Page.frameNavigated", R"({"frame":"F"})", false},
      {"Page.frameNavigated", R"({})", false},
      {"Page.frameNavigated", R"({"frame":{"id":5,"url":"http://a/"}})", false},
      {"Page.frameNavigated", R"({"frame":{"id":"F","url":["x"]}})", false},
      {"Fetch.requestPaused",
       R"({"requestId":"R","request":{"url":"http://a/","method":"POST","headers":{"A":"b"},"postDataEntries":[{"bytes":"eA=="},{}]},"frameId":"F","resourceType":"XHR"})",
       true},
      {"Fetch.requestPaused", R"({"requestId":"R","request":"http://a/"})", false},
      {"Fetch.requestPaused", R"({"requestId":5,"request":{"url":"http://a/"}})", false},
      {"Fetch.requestPaused", R"({"requestId":"R","request":{"url":5}})", false},
      {"Fetch.requestPaused", R"({"requestId":"R","request":{"url":"u","headers":[]}})", false},
      {"Fetch.requestPaused", R"({"requestId":"R","request":{"url":"u","postDataEntries":[5]}})", false},
      {"Fetch.requestPaused", R"({"requestId":"R","request":{"url":"u","postDataEntries":[{"bytes":5}]}})", false},
      {"Fetch.requestPaused", R"({"requestId":"R","request":{"url":"u","postDataEntries":{"bytes":"x"}}})", false},
      {"Runtime.executionContextCreated", R"({"context":{"id":3,"auxData":{"isDefault":true,"frameId":"F"}}})", true},
      {"Runtime.executionContextCreated", R"({"context":{"id":"3"}})", false},
      {"Runtime.executionContextCreated", R"({"context":{"id":3,"auxData":{"isDefault":"yes"}}})", false},
      {"Runtime.executionContextDestroyed", R"({"executionContextId":1.5})", false},
      {"Runtime.bindingCalled", R"({"name":"b","payload":"{}","executionContextId":3})", true},
      {"Runtime.bindingCalled", R"({"name":"b","payload":{},"executionContextId":3})", false},
      {"Runtime.bindingCalled", R"({"name":"b","payload":"{}"})", false},
      {"Page.javascriptDialogOpening", R"({"type":"alert","message":5})", false},
      {"Network.loadingFinished", R"({"requestId":["R"]})", false},
      {"Page.navigatedWithinDocument", R"({"frameId":"F","url":"http://a/#x"})", true},
      {"An.eventNobodyReads", R"({"anything":[1]})", true},
  };
  for (const auto& c : events) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params);
    std::string why;
    EXPECT_EQ(wk::detail::checkEventParams(c.method, json::parse(c.params), &why), c.passes);
    if (!c.passes) {
      EXPECT_NE(why.find(c.method), std::string::npos);
    }
  }
  const std::vector<Case> results = {
      {"Target.createTarget", R"({"targetId":"T"})", true},
      {"Target.createTarget", R"({"targetId":5})", false},
      {"Target.createTarget", R"({})", false},
      {"Target.attachToTarget", R"({"sessionId":{}})", false},
      {"Page.navigate", R"({"frameId":"F","errorText":"net::ERR_ABORTED"})", true},
      {"Page.navigate", R"({"errorText":false})", false},
      {"Page.captureScreenshot", R"({"data":null})", false},
      {"Runtime.evaluate", R"({"result":{"type":"number","value":1}})", true},
      {"Runtime.evaluate", R"({"result":{"value":1}})", false},
      {"Runtime.evaluate", R"({"result":{"type":"object"},"exceptionDetails":"boom"})", false},
      {"Runtime.evaluate", R"({"result":{"type":"object"},"exceptionDetails":{"exception":{"description":7}}})", false},
      {"Page.enable", R"({"whatever":1})", true},
  };
  for (const auto& c : results) {
    SCOPED_TRACE(std::string(c.method) + " " + c.params);
    EXPECT_EQ(wk::detail::checkResult(c.method, json::parse(c.params), nullptr), c.passes);
  }

  // Reads of any other field answer their fallback rather than throw.
  const json odd = json::parse(R"({"t":5,"i":"7","b":"true","o":[1],"u":18446744073709551615})");
  EXPECT_EQ(wk::detail::textField(odd, "t", "none"), "none");
  EXPECT_EQ(wk::detail::integerField(odd, "i", -1), -1);
  EXPECT_EQ(wk::detail::boolField(odd, "b", false), false);
  EXPECT_TRUE(wk::detail::objectField(odd, "o").empty());
  EXPECT_TRUE(wk::detail::objectField(odd, "o").is_object());
  EXPECT_EQ(wk::detail::textField(json("text"), "t"), "");
  EXPECT_EQ(wk::detail::integerField(json::array(), "i", 3), 3);
}

TEST(ProtocolMessages, TheStreamCutsAtEachEndAndMindsTheLimit) {
  wk::detail::ProtocolStream stream(10);
  std::vector<std::string> got;
  auto drain = [&] {
    while (auto message = stream.next()) got.emplace_back(*message);
  };
  for (std::string_view piece : {std::string_view("ab"), std::string_view("c\0de\0", 5), std::string_view("\0f", 2)}) {
    stream.append(piece);
    drain();
  }
  EXPECT_EQ(got, (std::vector<std::string>{"abc", "de", ""}));
  EXPECT_FALSE(stream.overflowed());
  stream.append("ghijklmnop");  // "f" came before: eleven bytes without an end
  drain();
  EXPECT_TRUE(stream.overflowed());
  stream.append(std::string_view("\0", 1));
  drain();
  EXPECT_EQ(got.back(), "fghijklmnop");
  EXPECT_FALSE(stream.overflowed());
}

// Where a diverted text goes in these tests: kept as it came, or lost.
struct TextKept final : wk::detail::LongTextSink {
  std::string* text;
  bool giveBack = true;
  explicit TextKept(std::string* into) : text(into) {}
  void write(std::string_view bytes) override { text->append(bytes); }
  bool readBack(const std::function<void(std::string_view)>& to) override {
    if (!giveBack) return false;
    to(*text);
    text->clear();
    return true;
  }
  void finish(const json&, std::size_t) override {}
};

std::string base64Run(std::size_t size) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string run(size, 'A');
  for (std::size_t i = 0; i < size; ++i) run[i] = digits[(i * 7919 + i / 64) % digits.size()];
  return run;
}

struct Fed {
  std::vector<std::string> messages;
  std::vector<std::optional<std::size_t>> divertedAt;  // of each message
  std::size_t mostHeld = 0;
};

// The bytes given in pieces of `piece`, every message read as it comes.
Fed feed(wk::detail::ProtocolStream& stream, std::string_view bytes, std::size_t piece) {
  Fed fed;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    stream.append(bytes.substr(at, piece));
    fed.mostHeld = std::max(fed.mostHeld, stream.held());
    while (auto message = stream.next()) {
      fed.messages.emplace_back(*message);
      auto diverted = stream.takeDiverted();
      fed.divertedAt.push_back(diverted ? std::optional(diverted->at) : std::nullopt);
    }
    fed.mostHeld = std::max(fed.mostHeld, stream.held());
  }
  return fed;
}

// A long Base64 text of an event goes to its sink as it comes, in pieces of
// any size: the stream never holds it, its message reads with the text
// empty, and what came before and after reads as sent. A message that came
// whole in one piece is left whole (it is held anyway).
TEST(ProtocolMessages, AnEventsLongTextGoesToItsSinkAsItComesAndIsNeverHeld) {
  const std::string copy = base64Run(std::size_t(3) << 20);
  const std::string head = R"({"method":"Page.compilationCacheProduced","params":{"url":"file:///v.js","data":")";
  const std::string tail = R"("},"sessionId":"S"})";
  const std::string bytes = std::string("{\"id\":1,\"result\":{}}\0", 21) + head + copy + tail + '\0' +
                            std::string("{\"method\":\"after\"}\0", 19);
  for (std::size_t piece : {std::size_t(1000), std::size_t(4096), std::size_t(65536), std::size_t(300000), bytes.size()}) {
    SCOPED_TRACE(piece);
    std::string sunk;
    std::vector<std::string> asked;
    wk::detail::ProtocolStream stream;
    stream.divertLongTexts([] { return std::vector<std::string>{"url", "data"}; },
                           [&](std::string_view method, std::string_view key) {
                             asked.push_back(std::string(method) + " " + std::string(key));
                             return std::make_unique<TextKept>(&sunk);
                           });
    const Fed fed = feed(stream, bytes, piece);
    ASSERT_EQ(fed.messages.size(), 3u);
    EXPECT_EQ(fed.messages[0], R"({"id":1,"result":{}})");
    EXPECT_EQ(fed.messages[2], R"({"method":"after"})");
    if (piece == bytes.size()) {
      EXPECT_TRUE(asked.empty());
      EXPECT_EQ(fed.messages[1], head + copy + tail);
      EXPECT_FALSE(fed.divertedAt[1]);
      continue;
    }
    EXPECT_EQ(asked, std::vector<std::string>{"Page.compilationCacheProduced data"});
    EXPECT_EQ(sunk, copy);
    EXPECT_EQ(fed.messages[1], head + tail);
    EXPECT_EQ(fed.divertedAt[1], head.size());
    EXPECT_FALSE(fed.divertedAt[0]);
    EXPECT_FALSE(fed.divertedAt[2]);
    // Room for the long message's head and a piece or two; never the text.
    EXPECT_LE(fed.mostHeld, 2 * wk::detail::kLiftedTextAbove + 2 * piece + 8192);
  }
}

// A text that is no Base64 as it stands further on, one after a message's
// params or its method, a text nobody takes and one that was taken but
// cannot be had back: each reads as its message says or is told spoiled;
// a diverted text counts towards the limit.
TEST(ProtocolMessages, ALongTextThatCannotGoToASinkStaysInItsMessage) {
  const std::string copy = base64Run(200000);
  struct Case {
    const char* what;
    std::string message;
    bool taken = true;     // the opener gives a sink
    bool giveBack = true;  // the sink gives back what it was given
    bool diverted = false;
    bool spoiled = false;
  };
  const std::vector<Case> cases = {
      {"plain", R"({"method":"M","params":{"data":")" + copy + R"("}})", true, true, true},
      {"an escape further on", R"({"method":"M","params":{"data":")" + copy + R"(\/AA"}})"},
      {"an escape that cannot be given back", R"({"method":"M","params":{"data":")" + copy + R"(\/AA"}})", true, false,
       true, true},
      {"the method after its params", R"({"params":{"data":")" + copy + R"("},"method":"M"})"},
      {"no method", R"({"params":{"data":")" + copy + R"("}})"},
      {"nobody takes it", R"({"method":"M","params":{"data":")" + copy + R"("}})", false},
      {"under another key", R"({"method":"M","params":{"other":")" + copy + R"("}})"},
      {"not at params", R"({"method":"M","result":{"data":")" + copy + R"("}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string sunk;
    wk::detail::ProtocolStream stream;
    stream.divertLongTexts([] { return std::vector<std::string>{"data"}; },
                           [&](std::string_view, std::string_view) -> std::unique_ptr<wk::detail::LongTextSink> {
                             if (!c.taken) return nullptr;
                             auto sink = std::make_unique<TextKept>(&sunk);
                             sink->giveBack = c.giveBack;
                             return sink;
                           });
    std::optional<wk::detail::ProtocolStream::Diverted> diverted;
    std::string read;
    const std::string sent = c.message + '\0';
    for (std::size_t at = 0; at < sent.size(); at += 4096) {
      stream.append(std::string_view(sent).substr(at, 4096));
      if (auto message = stream.next()) {
        read = *message;
        diverted = stream.takeDiverted();
      }
    }
    ASSERT_EQ(diverted.has_value(), c.diverted);
    if (c.spoiled) {
      EXPECT_TRUE(diverted->spoiled);
      continue;
    }
    if (diverted) {
      EXPECT_FALSE(diverted->spoiled);
      EXPECT_EQ(read.substr(0, diverted->at) + sunk + read.substr(diverted->at), c.message);
    } else {
      EXPECT_EQ(read, c.message);
    }
  }

  std::string sunk;
  wk::detail::ProtocolStream bounded(150000);
  bounded.divertLongTexts([] { return std::vector<std::string>{"data"}; },
                          [&](std::string_view, std::string_view) { return std::make_unique<TextKept>(&sunk); });
  const std::string endless = R"({"method":"M","params":{"data":")" + copy;
  bool over = false;
  for (std::size_t at = 0; at < endless.size() && !over; at += 4096) {
    bounded.append(std::string_view(endless).substr(at, 4096));
    EXPECT_FALSE(bounded.next());
    over = bounded.overflowed();
  }
  EXPECT_TRUE(over);
  EXPECT_FALSE(sunk.empty()) << "the text went to its sink, and counts";
  EXPECT_LT(bounded.held(), std::size_t(150000));
}

// A message's bytes grow past many pages and keep every byte in order; its
// front is replaced by a longer or a shorter head, and a cut keeps its start.
TEST(ProtocolMessages, AMessagesBytesGrowAndChangeInPlace) {
  wk::detail::MessageBytes bytes;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string piece(4093, static_cast<char>('a' + i % 26));
    bytes.append(piece);
    expected += piece;
  }
  ASSERT_EQ(bytes.view(), expected);
  bytes.replaceFront(10, std::string(5000, 'H'));
  expected.replace(0, 10, std::string(5000, 'H'));
  ASSERT_EQ(bytes.view(), expected);
  bytes.replaceFront(4990, "h");
  expected.replace(0, 4990, "h");
  ASSERT_EQ(bytes.view(), expected);
  bytes.cut(70000);
  EXPECT_EQ(bytes.view(), expected.substr(0, 70000));
  bytes.append("end");
  EXPECT_EQ(bytes.view(), expected.substr(0, 70000) + "end");
  bytes.cut(0);
  EXPECT_EQ(bytes.view(), "");
  bytes.append("again");
  wk::detail::MessageBytes moved(std::move(bytes));
  EXPECT_EQ(moved.view(), "again");
  EXPECT_EQ(bytes.view(), "");
}

// The long text is found only where an event's params hold it as Base64 as
// it stands; the rest reads as the message with that text empty, and every
// other message is left to be read whole.
TEST(ProtocolMessages, OnlyAnEventsBase64TextIsReadOutOfItsBytes) {
  const std::string copy = "QUJD+/9=";
  struct Case {
    const char* what;
    std::string text;
    bool lifted;
  };
  const std::vector<Case> cases = {
      {"the copy", R"({"method":"M","params":{"url":"u","data":")" + copy + R"("},"sessionId":"S"})", true},
      {"with spaces", "{ \"method\" : \"M\" , \"params\" : { \"url\" : \"u\" , \"data\" : \"" + copy + "\" } }", true},
      {"after a list and an object", R"({"params":{"a":[1,{"data":"x"}],"b":{"data":"y"},"data":")" + copy + R"("}})",
       true},
      {"a key named so in a text", R"({"method":"\"data\":\"","params":{"url":"\",\"data\":\"AAAA","data":")" + copy +
                                       R"("}})",
       true},
      {"escaped", R"({"params":{"data":"QUJD\/9="}})", false},
      {"not Base64", R"({"params":{"data":"a b"}})", false},
      {"a number", R"({"params":{"data":12}})", false},
      {"at the top", R"({"data":"QUJD"})", false},
      {"in the result", R"({"id":1,"result":{"data":"QUJD"}})", false},
      {"a level deeper", R"({"params":{"x":{"data":"QUJD"}}})", false},
      {"under another key", R"({"other":{"data":"QUJD"}})", false},
      {"an escaped key", R"({"params":{"d\u0061ta":"QUJD"}})", false},
      {"cut", R"({"params":{"data":"QUJD)", false},
      {"closed too often", R"(}{"params":{"data":"QUJD"}})", false},
      {"too deep", std::string(1100, '[') + R"({"params":{"data":"QUJD"}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lifted = wk::detail::liftEventText(c.text, "data");
    ASSERT_EQ(lifted.has_value(), c.lifted);
    if (!lifted) continue;
    EXPECT_EQ(c.text.substr(lifted->at, lifted->size), copy);
    json whole = json::parse(c.text), rest = json::parse(lifted->rest);
    whole["params"]["data"] = "";
    EXPECT_EQ(rest, whole);
  }
}

TEST(ProtocolMessages, ValuesTooDeepForUsAreNone) {
  EXPECT_EQ(wk::detail::valueOfProtocolValue(json(nullptr)), ns::Value::null());
  EXPECT_EQ(wk::detail::valueOfProtocolValue(json::parse(R"({"a":[1,"x"]})")),
            ns::Value(ns::Dictionary{{"a", ns::Value(ns::Array{ns::Value(1), ns::Value("x")})}}));
  EXPECT_TRUE(wk::detail::valueOfProtocolValue(json::parse(nested(400))));
  EXPECT_FALSE(wk::detail::valueOfProtocolValue(json::parse(nested(900))));
}

TEST(PageMessages, OnlyTheScriptsOwnFormsUnderThePagesKeyAreRead) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<PageMessage::Kind> kind;  // none: dropped
    std::function<void(const PageMessage&)> check = {};
  };
  const std::vector<Case> cases = {
      {"a change", keyed(R"("changed":true)"), PageMessage::Kind::Changed},
      {"a connection", keyed(R"("connection":true)"), PageMessage::Kind::Connection},
      {"a connection that is false", keyed(R"("connection":false)"), std::nullopt},
      {"a connection and a change", keyed(R"("connection":true,"changed":true)"), std::nullopt},
      {"a timer", keyed(R"("timer":1500.5)"), PageMessage::Kind::Timer,
       [](const PageMessage& m) { EXPECT_EQ(m.dueMs, 1500.5); }},
      {"a handler's message", keyed(R"("name":"Redirect","body":{"errorcode":13})"), PageMessage::Kind::Handler,
       [](const PageMessage& m) {
         EXPECT_EQ(m.name, "Redirect");
         EXPECT_EQ(m.body, ns::Value(ns::Dictionary{{"errorcode", ns::Value(13)}}));
         EXPECT_FALSE(m.repaired);
       }},
      {"a body of null", keyed(R"("name":"Redirect","body":null)"), PageMessage::Kind::Handler,
       [](const PageMessage& m) { EXPECT_TRUE(m.body.isNull()); }},
      {"a change without the key", R"({"changed":true})", std::nullopt},
      {"a change under another key", R"({"key":"x","changed":true})", std::nullopt},
      {"a key that is not text", R"({"key":1,"changed":true})", std::nullopt},
      {"a change as text", keyed(R"("changed":"yes")"), std::nullopt},
      {"a change that is false", keyed(R"("changed":false)"), std::nullopt},
      {"a timer as text", keyed(R"("timer":"soon")"), std::nullopt},
      {"a timer that is a boolean", keyed(R"("timer":true)"), std::nullopt},
      {"a timer before its document", keyed(R"("timer":-1)"), std::nullopt},
      {"a timer past any clock", keyed(R"("timer":1e300)"), std::nullopt},
      {"a handler name that is a number", keyed(R"("name":5,"body":1)"), std::nullopt},
      {"a handler's message without a body", keyed(R"("name":"Redirect","other":1)"), std::nullopt},
      {"a message with more", keyed(R"("name":"Redirect","body":1,"timer":5)"), std::nullopt},
      {"a change and a timer", keyed(R"("changed":true,"timer":5)"), std::nullopt},
      {"a list", R"([{"key":"k","changed":true}])", std::nullopt},
      {"not JSON", "{\"key\":\"k\",", std::nullopt},
      {"a body nested 200,000 deep", keyed("\"name\":\"Redirect\",\"body\":" + nested(200000)), std::nullopt},
      {"a body nested past JSON reading", keyed("\"name\":\"Redirect\",\"body\":" + nested(600)), std::nullopt},
      {"a body nested within it", keyed("\"name\":\"Redirect\",\"body\":" + nested(500)), PageMessage::Kind::Handler},
      {"a lone surrogate in the body", keyed(R"("name":"Redirect","body":["a\ud800b",{"\udfff":1}])"),
       PageMessage::Kind::Handler,
       [](const PageMessage& m) {
         EXPECT_TRUE(m.repaired);
         EXPECT_EQ(m.body, ns::Value(ns::Array{ns::Value("a" + kReplacement + "b"),
                                               ns::Value(ns::Dictionary{{kReplacement, ns::Value(1)}})}));
       }},
      {"a lone surrogate in the key", R"({"key":"\ud800","changed":true})", std::nullopt},
      {"a text of the limit's length",
       keyed("\"name\":\"Redirect\",\"body\":\"" +
             std::string(wk::detail::kMaxPageMessageBytes - keyed("\"name\":\"Redirect\",\"body\":\"\"").size(), 'x') + "\""),
       PageMessage::Kind::Handler},
      {"a text one byte longer",
       keyed("\"name\":\"Redirect\",\"body\":\"" +
             std::string(wk::detail::kMaxPageMessageBytes + 1 - keyed("\"name\":\"Redirect\",\"body\":\"\"").size(), 'x') +
             "\""),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    auto message = wk::detail::readPageMessage(c.text, "k", &why);
    ASSERT_EQ(message.has_value(), c.kind.has_value()) << why;
    if (!message) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(message->kind, *c.kind);
    if (c.check) c.check(*message);
  }
}

// A body of many keys keeps them all, in the page's order.
TEST(PageMessages, ABodyOfManyKeysKeepsThemInOrder) {
  std::string body = "{";
  for (int i = 0; i < 50000; ++i) body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  body += ",\"k7\":\"last\"}";  // a repeated key keeps its place and its last value
  auto message = wk::detail::readPageMessage(keyed("\"name\":\"Big\",\"body\":" + body), "k", nullptr);
  ASSERT_TRUE(message);
  const ns::Dictionary& d = message->body.dictionary();
  ASSERT_EQ(d.size(), 50000u);
  EXPECT_EQ(d.get("k7"), ns::Value("last"));
  EXPECT_EQ(d.get("k49999"), ns::Value(49999));
  int at = 0;
  for (const auto& [key, value] : d) {
    ASSERT_EQ(key, "k" + std::to_string(at));
    ++at;
  }
}

TEST(PageMessages, EachPageHasAKeyOfItsOwn) {
  const std::string a = wk::detail::newPageMessageKey();
  const std::string b = wk::detail::newPageMessageKey();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
}

}  // namespace
