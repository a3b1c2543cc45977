// How the hand-over's URL texts become parameters and tickets: the view's
// reading (escapes removed, JSON or pairs, the callback form), the screen's
// reading (as written, the road by key names) and the ticket.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/signin/HandOverParameters.h"
#include "platform/foundation/JSON.h"

namespace {

std::string json(const ns::Dictionary& d) {
  return ns::JSONSerialization::stringWithJSONObject_options(ns::Value(d)).value_or("<unwritable>");
}

struct ViewCase {
  const char* name;
  const char* text;
  bool fromBackScheme;
  std::optional<std::string> query;  // nothing: no usable query
  std::size_t badPieces;
  ns::Dictionary params;
};

TEST(HandOverViewQuery, ReadsEachFormAsTheViewDoes) {
  const ViewCase cases[] = {
      {"pairs", "app://loginCorvane?ip=10.0.0.1&korpport=9998&vlspport=9123&userid=u1&tokenid=t1", false,
       "ip=10.0.0.1&korpport=9998&vlspport=9123&userid=u1&tokenid=t1", 0,
       ns::Dictionary{{"ip", "10.0.0.1"}, {"korpport", "9998"}, {"vlspport", "9123"}, {"userid", "u1"},
                      {"tokenid", "t1"}}},
      {"json", R"(app://open?{"ip":"10.0.0.1","korpport":9999,"userid":"u1","tokenid":"t1"})", false,
       R"({"ip":"10.0.0.1","korpport":9999,"userid":"u1","tokenid":"t1"})", 0,
       ns::Dictionary{{"ip", "10.0.0.1"}, {"korpport", 9999}, {"userid", "u1"}, {"tokenid", "t1"}}},
      {"only the first question mark", "app://p?a=1?b=2", false, "a=1?b=2", 0, ns::Dictionary{{"a", "1?b"}}},
      {"second equals cut", "app://p?k=v=w&x=y", false, "k=v=w&x=y", 0, ns::Dictionary{{"k", "v"}, {"x", "y"}}},
      {"later key wins", "app://p?k=1&k=2", false, "k=1&k=2", 0, ns::Dictionary{{"k", "2"}}},
      {"piece without equals", "app://p?a=1&b", false, "a=1&b", 1, ns::Dictionary{{"a", "1"}}},
      {"empty query", "app://p?", false, "", 1, ns::Dictionary{}},
      {"plus stays", "app://p?token=a+b", false, "token=a+b", 0, ns::Dictionary{{"token", "a+b"}}},
      {"no question mark", "app://loginCorvane", false, std::nullopt, 0, ns::Dictionary{}},
      {"callback after the last //", "back://host//uid=x=u7&token=ab==&other=1", true, "uid=x=u7&token=ab==&other=1", 0,
       ns::Dictionary{{"uid", "u7"}, {"token", "ab=="}}},
      {"callback with a query", "back://cb?uidx=u8&tokenzz=q=r", true, "uidx=u8&tokenzz=q=r", 0,
       ns::Dictionary{{"uid", "u8"}, {"token", "q=r"}}},
      {"callback ignores pieces without equals", "back://cb?junk&uid=9", true, "junk&uid=9", 0,
       ns::Dictionary{{"uid", "9"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> query = handover::viewQuery(c.text, c.fromBackScheme);
    ASSERT_EQ(query, c.query);
    if (!query) continue;
    handover::Parsed parsed = handover::parseViewQuery(*query, c.fromBackScheme);
    EXPECT_EQ(parsed.badPieces, c.badPieces);
    EXPECT_EQ(json(parsed.params), json(c.params));
  }
}

struct ScreenCase {
  const char* name;
  const char* text;
  handover::Road road;
  std::size_t badPieces;
  ns::Dictionary params;
};

TEST(HandOverScreenQuery, ChoosesTheRoadByKeyNamesAndReadsPairsAsWritten) {
  using R = handover::Road;
  const ScreenCase cases[] = {
      {"token road", "app://a?ip=h&korpport=9998&vlspport=9123&userid=u&tokenid=t", R::Token, 0,
       ns::Dictionary{{"ip", "h"}, {"korpport", "9998"}, {"vlspport", "9123"}, {"userid", "u"}, {"tokenid", "t"}}},
      {"names in the path count", "app://userid/tokenid?ip=h&korpport=1&vlspport=2", R::Token, 0,
       ns::Dictionary{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}}},
      {"server ticket keeps the signature", "app://a?ip=h&korpport=1&vlspport=2&iportal.signature=s&t=x",
       R::ServerTicket, 0,
       ns::Dictionary{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}, {"iportal.signature", "s"}, {"t", "x"}}},
      {"ip alone is the certified road", "app://a?ip=h&ticket=x&iportal.signature=s", R::CertifiedTicket, 0,
       ns::Dictionary{{"ip", "h"}, {"ticket", "x"}}},
      {"two equals are bad off the certified road", "app://a?ip=h&korpport=1&vlspport=2&k=v=w", R::ServerTicket, 1,
       ns::Dictionary{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}}},
      {"certified road cuts at the second equals", "app://a?k=v=w", R::CertifiedTicket, 0,
       ns::Dictionary{{"k", "v"}}},
      {"each bad pair counts", "app://a?ip=h&korpport=1&vlspport=2&x&y&z", R::ServerTicket, 3,
       ns::Dictionary{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}}},
      {"an empty query is one bad pair", "app://a?", R::CertifiedTicket, 1, ns::Dictionary{}},
      {"escapes stay", "app://a?ip=h&korpport=1&vlspport=2&t=a%26b", R::ServerTicket, 0,
       ns::Dictionary{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}, {"t", "a%26b"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text;
    EXPECT_EQ(handover::screenRoad(text), c.road);
    handover::Parsed parsed = handover::parseScreenQuery(text.substr(text.find('?') + 1), c.road);
    EXPECT_EQ(parsed.badPieces, c.badPieces);
    EXPECT_EQ(json(parsed.params), json(c.params));
  }
}

TEST(HandOverTicket, LeavesTheServerOutAndUnpacksTicketAndParams) {
  const ns::Dictionary server{{"ip", "h"}, {"korpport", "1"}, {"vlspport", "2"}};
  struct Case {
    const char* name;
    ns::Dictionary extra;
    bool unpack;
    ns::Dictionary ticket;
  } cases[] = {
      {"plain keys", ns::Dictionary{{"t", "x"}, {"authorizedBackURL", "cb"}}, true,
       ns::Dictionary{{"t", "x"}, {"authorizedBackURL", "cb"}}},
      {"ticket as JSON text", ns::Dictionary{{"ticket", R"({"a":"1"})"}, {"other", "o"}}, true,
       ns::Dictionary{{"a", "1"}}},
      {"ticket JSON with params", ns::Dictionary{{"ticket", R"({"params":{"ticket":"T"},"x":1})"}}, true,
       ns::Dictionary{{"ticket", "T"}}},
      {"ticket as a dictionary", ns::Dictionary{{"ticket", ns::Dictionary{{"b", 2}}}}, true, ns::Dictionary{{"b", 2}}},
      {"ticket text that is no JSON stays", ns::Dictionary{{"ticket", "abc"}}, true, ns::Dictionary{{"ticket", "abc"}}},
      {"params at the top", ns::Dictionary{{"params", ns::Dictionary{{"p", "q"}}}, {"z", "1"}}, true,
       ns::Dictionary{{"p", "q"}}},
      {"the screen's ticket is not unpacked", ns::Dictionary{{"ticket", R"({"a":"1"})"}}, false,
       ns::Dictionary{{"ticket", R"({"a":"1"})"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::Dictionary params = server;
    for (const auto& [k, v] : c.extra) params.set(k, v);
    EXPECT_EQ(json(handover::ticketOf(params, c.unpack)), json(c.ticket));
  }
}

TEST(HandOverTicket, AnswerIdsReplaceOrRemoveTheHandedOverOnes) {
  ns::Dictionary params{{"userid", "old"}, {"tokenid", "old"}, {"ip", "h"}};
  handover::takeSessionFrom(params, ns::Dictionary{{"tokenid", "T2"}});
  EXPECT_EQ(json(params), json(ns::Dictionary{{"tokenid", "T2"}, {"ip", "h"}}));
  EXPECT_FALSE(handover::carriesSession(params));
  params.set("userid", "U2");
  EXPECT_TRUE(handover::carriesSession(params));
}

TEST(HandOverTicket, ServerComesWholeFromTheCustomerSettings) {
  ns::Dictionary params{{"ip", "given"}, {"korpport", "1"}, {"vlspport", "2"}, {"t", "x"}};
  handover::takeServerFrom(params, ns::Dictionary{{"ip", "10.1.1.1"}, {"korpport", 9999}});
  EXPECT_EQ(params.get("ip").stringValue(), "10.1.1.1");
  EXPECT_EQ(handover::portOf(params, "korpport"), 9999);
  EXPECT_FALSE(params.contains("vlspport"));
  EXPECT_EQ(params.get("t").stringValue(), "x");
  EXPECT_EQ(handover::thirdAuthID(ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", "plvrk"}}}}), "plvrk");
  EXPECT_EQ(handover::thirdAuthID(ns::Dictionary{{"thirdauth", ns::Dictionary{}}}), std::nullopt);
  EXPECT_EQ(handover::thirdAuthID(ns::Dictionary{}), std::nullopt);
}

}  // namespace
