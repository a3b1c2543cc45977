/*
 * Pins down how ns::Value and ns::Dictionary coerce, compare, copy and look up, and that an object
 * held in them keeps them out of JSON and property lists. Small literals are checked directly,
 * while one larger test runs random operations on a dictionary and a plain vector side by side and
 * compares the two at intervals. The empty Value, nil, links several of the tests: a failed lookup
 * gives it, setting it removes a key, and an empty shared pointer turns into it. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace {

// The three expected answers are independent of each other: "YES" is 0 as a number yet true as a
// boolean.
struct TextCase {
  const char* text;
  std::int64_t integer;
  double real;
  bool truth;
};

TEST(Value, TextCoercionsReadLeadingNumbersOnly) {
  // The readers stop at different places: " 1e3" is 1 as an integer, which ends at the e, but 1000
  // as a double, which takes the exponent. Twenty nines overflow 64 bits, so the integer clamps to
  // the limit while the double gives 1e20. The strtod function would accept "0x1A" and "inf", so
  // using it alone would break those two rows.
  const TextCase cases[] = {
      {"42", 42, 42, true},
      {"  -17abc", -17, -17, true},
      {"+8", 8, 8, true},
      {"abc", 0, 0, false},
      {"", 0, 0, false},
      {"3.75", 3, 3.75, true},
      {"0", 0, 0, false},
      {"007", 7, 7, true},
      {"YES", 0, 0, true},
      {"no", 0, 0, false},
      {"true", 0, 0, true},
      {" 1e3", 1, 1000, true},
      {"99999999999999999999", INT64_MAX, 1e20, true},
      {"-99999999999999999999", INT64_MIN, -1e20, true},
      {"0x1A", 0, 0, false},
      {"inf", 0, 0, false},
  };
  for (const auto& c : cases) {
    ns::Value v(c.text);
    EXPECT_EQ(v.integerValue(), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(v.doubleValue(), c.real) << c.text;
    EXPECT_EQ(v.boolValue(), c.truth) << c.text;
  }
}

TEST(Value, BooleanAndIntegerStayApartButCoerceAlike) {
  // A literal 0 is also a null pointer constant, so the check below shows that it is taken as an
  // integer.
  ns::Value yes(true), zero(0), one(1);
  EXPECT_TRUE(yes.isBool());
  EXPECT_TRUE(zero.isInteger());
  EXPECT_EQ(yes.integerValue(), 1);
  EXPECT_FALSE(zero.boolValue());
  EXPECT_FALSE(yes == one);  // a boolean equals only a boolean
  EXPECT_TRUE(ns::Value(1) == ns::Value(1.0));
  EXPECT_EQ(yes.stringValue(), "1");
  EXPECT_EQ(ns::Value(2.5).stringValue(), "2.5");
  // 0.1 has no exact binary form; printed with 17 significant digits it would read
  // 0.10000000000000001.
  EXPECT_EQ(ns::Value(0.1).stringValue(), "0.1");
}

TEST(Value, MissingKeyAndExplicitNullDiffer) {
  ns::Dictionary d{{"present", ns::Value::null()}, {"n", 3}};
  ns::Value v(d);
  EXPECT_TRUE(v["present"].isNull());
  EXPECT_TRUE(v["absent"].isNil());
  // Looking a key up in a number gives nil instead of failing, so a chain of lookups needs no
  // check at each step.
  EXPECT_TRUE(v["n"]["deeper"].isNil());
  EXPECT_TRUE(v[5].isNil());
  // Nil and null differ in kind, but both coerce to an empty answer.
  EXPECT_EQ(v["absent"].integerValue(), 0);
  EXPECT_EQ(v["present"].stringValue(), "");
}

TEST(Value, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
  ns::Dictionary d;
  d.set("b", 1);
  d.set("a", 2);
  d.set("c", 3);
  d.set("a", 20);
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(d.get("a").integerValue(), 20);
  d.set("b", ns::Value());  // setting no object removes the key
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "c"}));
  ns::Dictionary same{{"c", 3}, {"a", 20}};
  EXPECT_TRUE(d == same);  // equality ignores order
}

// Sets, replacements and removals in any mix, on dictionaries small and
// large (the indexed ones), answer as a list searched in order would: the
// same keys in the same order, each with its last value.
TEST(Value, ManyKeysAnswerAsAListInOrderWould) {
  // The fixed seed makes a failure repeat. The cases draw from this one generator in turn, so
  // adding or reordering a case changes the operations of those after it.
  std::mt19937 random(20261229);
  using Model = std::vector<std::pair<std::string, int>>;
  // The iterator it returns does not outlive an erase or an append, so each use searches again.
  auto modelFind = [](Model& m, const std::string& k) {
    return std::find_if(m.begin(), m.end(), [&](const auto& e) { return e.first == k; });
  };
  struct Case {
    const char* what;
    std::size_t keys;  // how many different keys the operations draw from
    std::size_t operations;
    std::function<std::string(std::size_t)> key;
  };
  // In the last case 699 keys share forty p's and a NUL, so a comparison that stops at the NUL
  // would take them all for one key.
  const std::vector<Case> cases = {
      {"a few keys", 6, 400, [](std::size_t i) { return "k" + std::to_string(i); }},
      {"about the size where the index begins", 12, 2000, [](std::size_t i) { return std::string(i, 'x'); }},
      {"many short keys", 3000, 20000, [](std::size_t i) { return std::to_string(i); }},
      {"keys alike but for their end, with NUL and the empty key", 700, 8000,
       [](std::size_t i) { return i == 0 ? std::string() : std::string(40, 'p') + std::string(1, '\0') + std::to_string(i); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ns::Dictionary d;
    Model model;
    for (std::size_t op = 0; op < c.operations; ++op) {
      const std::string k = c.key(random() % c.keys);
      const int v = static_cast<int>(op);
      // One draw in four removes and the rest set, so the dictionary grows while still losing
      // keys.
      switch (random() % 4) {
        case 0: {
          // Removing: by remove(), or by setting no object.
          const bool had = modelFind(model, k) != model.end();
          if (op % 2) {
            EXPECT_EQ(d.remove(k), had);
          } else {
            d.set(k, ns::Value());
          }
          if (had) model.erase(modelFind(model, k));
          break;
        }
        default: {
          d.set(k, v);
          if (auto it = modelFind(model, k); it != model.end())
            it->second = v;
          else
            model.emplace_back(k, v);
        }
      }
      // Every key drawn so far, present or not, answers as the model does.
      if (op % (c.operations / 20) == 0 || op + 1 == c.operations) {
        // Reached at every twentieth of the operations and after the last one, since probing all
        // 3000 keys after each of 20000 operations would be slow. The sizes must match first, or
        // the loop below could index past the model's end.
        ASSERT_EQ(d.size(), model.size());
        std::size_t at = 0;
        for (const auto& [key, value] : d) {
          ASSERT_EQ(key, model[at].first);
          ASSERT_EQ(value.integerValue(), model[at].second);
          ++at;
        }
        std::map<std::string, int> present(model.begin(), model.end());
        for (std::size_t i = 0; i < c.keys; ++i) {
          const std::string probe = c.key(i);
          auto it = present.find(probe);
          ASSERT_EQ(d.contains(probe), it != present.end()) << i;
          if (it != present.end()) {
            ASSERT_EQ(d.get(probe).integerValue(), it->second);
          }
        }
      }
    }
    // A copy answers alike and stays apart.
    ns::Dictionary copy = d;
    copy.set("added after the copy", 1);
    EXPECT_FALSE(d.contains("added after the copy"));
    for (const auto& [key, value] : model) ASSERT_EQ(copy.get(key).integerValue(), value);
    d.clear();
    // Asks for a key that was present until the clear, if there was one, so an index left behind
    // would show.
    EXPECT_FALSE(d.contains(model.empty() ? "" : model.front().first));
    d.set("again", 2);
    EXPECT_EQ(d.get("again").integerValue(), 2);
  }
}

TEST(Value, CopiesAreIndependent) {
  ns::Array inner{1, 2};
  ns::Value a(ns::Dictionary{{"list", inner}});
  ns::Value b = a;
  // Changes the array in place inside b; storage shared with a would make both sizes 3.
  b.dictionaryPtr()->find("list")->arrayPtr()->push_back(3);
  EXPECT_EQ(a["list"].array().size(), 2u);
  EXPECT_EQ(b["list"].array().size(), 3u);
  // Self-assignment from an element of itself.
  a = a["list"];
  // The array arrives whole although the same assignment replaces the dictionary that held it.
  EXPECT_EQ(a.array().size(), 2u);
}

struct Record : ns::Object {
  std::string name;
};
// Exists only to be the wrong type in a cast, which must then give null.
struct Screen : ns::Object {};

TEST(Value, ObjectsTravelInDictionariesButNotInFiles) {
  auto record = std::make_shared<Record>();
  record->name = "report.docx";
  ns::Dictionary params{{"DocRelation", ns::Value(record)}, {"isFolder", false}};
  ns::Value v(params);
  ASSERT_TRUE(v["DocRelation"].isObject());
  EXPECT_EQ(v["DocRelation"].objectAs<Record>(), record);
  EXPECT_EQ(v["DocRelation"].objectAs<Screen>(), nullptr);
  EXPECT_EQ(v["DocRelation"].description(), "<Record>");
  EXPECT_TRUE(ns::Value(std::shared_ptr<Record>()).isNil());
  // The object sits one level down, so both checks have to look inside the dictionary.
  EXPECT_FALSE(ns::JSONSerialization::dataWithJSONObject_options_error(v, 0).has_value());
  EXPECT_FALSE(ns::PropertyList::isValidPropertyList(v));
}

}  // namespace
