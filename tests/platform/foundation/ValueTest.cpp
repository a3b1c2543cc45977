#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace {

struct TextCase {
  const char* text;
  std::int64_t integer;
  double real;
  bool truth;
};

TEST(Value, TextCoercionsReadLeadingNumbersOnly) {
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
  ns::Value yes(true), zero(0), one(1);
  EXPECT_TRUE(yes.isBool());
  EXPECT_TRUE(zero.isInteger());
  EXPECT_EQ(yes.integerValue(), 1);
  EXPECT_FALSE(zero.boolValue());
  EXPECT_FALSE(yes == one);  // a boolean equals only a boolean
  EXPECT_TRUE(ns::Value(1) == ns::Value(1.0));
  EXPECT_EQ(yes.stringValue(), "1");
  EXPECT_EQ(ns::Value(2.5).stringValue(), "2.5");
  EXPECT_EQ(ns::Value(0.1).stringValue(), "0.1");
}

TEST(Value, MissingKeyAndExplicitNullDiffer) {
  ns::Dictionary d{{"present", ns::Value::null()}, {"n", 3}};
  ns::Value v(d);
  EXPECT_TRUE(v["present"].isNull());
  EXPECT_TRUE(v["absent"].isNil());
  EXPECT_TRUE(v["n"]["deeper"].isNil());
  EXPECT_TRUE(v[5].isNil());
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

TEST(Value, CopiesAreIndependent) {
  ns::Array inner{1, 2};
  ns::Value a(ns::Dictionary{{"list", inner}});
  ns::Value b = a;
  b.dictionaryPtr()->find("list")->arrayPtr()->push_back(3);
  EXPECT_EQ(a["list"].array().size(), 2u);
  EXPECT_EQ(b["list"].array().size(), 3u);
  // Self-assignment from an element of itself.
  a = a["list"];
  EXPECT_EQ(a.array().size(), 2u);
}

struct Record : ns::Object {
  std::string name;
};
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
  EXPECT_FALSE(ns::JSONSerialization::dataWithJSONObject_options_error(v, 0).has_value());
  EXPECT_FALSE(ns::PropertyList::isValidPropertyList(v));
}

}  // namespace
