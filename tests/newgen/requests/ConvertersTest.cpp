// The entry answers' converters: the folder listing (folders, then files),
// the top-level listing (names, kinds and their numbers) and the search
// (full names of the hits), with nothing lost or made up for odd bodies:
// a body that holds no listing is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/requests/entry/PXDSearchRequestConverter.h"
#include "platform/foundation/BodyOnDisk.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URLResponse.h"

namespace {

std::optional<ns::Value> json(const char* text) {
  return ns::JSONSerialization::JSONObjectWithData_options_error(std::string_view(text));
}

// JSON text with sorted keys: records compare whatever order their keys were set in.
std::string canonical(const ns::Value& value) {
  return ns::JSONSerialization::stringWithJSONObject_options(value).value_or("(not JSON)");
}

struct ConverterCase {
  const char* name;
  std::optional<std::string> body;  // nothing: no body at all
  const char* expected;             // JSON; nullptr: nothing
};

void expectConversions(const PXDBaseRequestConverter::Conversion& convert, const std::vector<ConverterCase>& cases) {
  for (const ConverterCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ns::Data> data;
    if (c.body) data = ns::Data(c.body->begin(), c.body->end());
    std::optional<ns::Value> result = convert(data);
    if (!c.expected) {
      EXPECT_FALSE(result);
    } else {
      ASSERT_TRUE(result);
      ASSERT_TRUE(json(c.expected)) << c.expected;
      EXPECT_EQ(canonical(*result), canonical(*json(c.expected)));
    }
  }
}

const std::vector<ConverterCase> kListingCases = {
    {"no body", std::nullopt, nullptr},
    {"empty body", "", nullptr},
    {"not JSON", "<html>", nullptr},
    {"a top-level array", "[1,2]", nullptr},
    {"an error answer", R"({"errcode":404006,"errmsg":"gone"})", nullptr},
    {"an empty object", "{}", nullptr},
    {"lists that are null", R"({"dirs":null,"files":null})", nullptr},
    {"lists that are no lists", R"({"dirs":{},"files":"x"})", nullptr},
    {"cut short", R"({"dirs":[{"name":"d"}],"files":[{"name":"f1"},)", nullptr},
    {"a number out of range spoils its entry alone",
     R"({"dirs":[{"name":"d","size":-1,"modified":1e400}],"files":[{"name":"f1","size":-1e999},)"
     R"({"name":"f2","size":3,"attr":{"x":[2E+400]}},{"name":"f3","size":1e300}]})",
     R"([{"name":"f3","size":1e300}])"},
    {"a name with bytes that are no UTF-8", "{\"files\":[{\"name\":\"a\xFF\xFE.txt\"}]}",
     "[{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD.txt\"}]"},
    {"both empty", R"({"dirs":[],"files":[]})", "[]"},
    {"files written first", R"({"files":[{"name":"f1"},{"name":"f2"}],"dirs":[{"name":"d","size":-1}]})",
     R"([{"name":"d","size":-1},{"name":"f1"},{"name":"f2"}])"},
    {"folders written twice", R"({"dirs":[{"a":1}],"files":[{"b":2}],"dirs":[{"c":3},{"d":4}]})",
     R"([{"c":3},{"d":4},{"b":2}])"},
    {"null folders", R"({"dirs":null,"files":[{"a":1},{"b":2}]})", R"([{"a":1},{"b":2}])"},
    {"no files", R"({"dirs":[{"a":1}]})", R"([{"a":1}])"},
    {"other keys and odd elements", R"({"dirs":"x","files":[3,"t",null],"more":[9]})", R"([3,"t",null])"},
    {"many in order", R"({"n":1,"dirs":[{"a":1},{"a":2},{"a":3}],"x":{"files":[0]},"files":[{"b":1},{"b":2}]})",
     R"([{"a":1},{"a":2},{"a":3},{"b":1},{"b":2}])"},
};

TEST(ListConverter, FoldersComeFirstAndBodiesThatAreNoListingGiveNothing) {
  PXDListRequestConverter converter;
  // The class's own conversion stands whatever was assigned.
  converter.setCompletion([](const std::optional<ns::Data>&) { return std::optional<ns::Value>(ns::Value("set")); });
  expectConversions(converter.completion(), kListingCases);
}

// Read a slice at a time, a listing gives the converter's rows in its order,
// however small the slices; a body that is no listing stays with its caller.
TEST(ListConverter, ListedRowsGiveTheConvertersRowsSliceBySlice) {
  for (const ConverterCase& c : kListingCases) {
    for (std::size_t slice : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
      std::optional<ns::Data> data;
      if (c.body) data = ns::Data(c.body->begin(), c.body->end());
      const std::optional<ns::Data> given = data;
      auto rows = ListedRows::of(data);
      if (!c.expected) {
        EXPECT_FALSE(rows);
        EXPECT_EQ(data, given);
        continue;
      }
      ASSERT_TRUE(rows);
      EXPECT_FALSE(data) << "the listing takes its body along";
      ns::Array all;
      rows->readSlices(slice, [&](ns::Array&& part) {
        EXPECT_GE(part.size(), 1u);
        EXPECT_LE(part.size(), slice);
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
      });
      EXPECT_EQ(canonical(ns::Value(all)), canonical(*json(c.expected)));
    }
  }
}

// A listing of `count` files with long names, escapes and numbers, as a
// large folder's answer is written; `cutAt` bytes of it when given.
std::string largeListing(int count) {
  std::string body = R"({"dirs":[{"docid":"gns://F/d","name":"d \"quoted\" \u00e9","size":-1}],"files":[)";
  for (int i = 0; i < count; ++i) {
    if (i) body += ',';
    body += R"({"docid":"gns://F/)" + std::to_string(i) + R"(","name":"file )" + std::to_string(i) +
            R"( with a long name of the kind people give \/ \t.txt","size":)" + std::to_string(1000 + i) +
            R"(,"modified":1700000000)" + std::to_string(i % 10) + R"(,"attr":{"x":[1.5e3,-2,true,null]}})";
  }
  return body + "]}";
}

std::shared_ptr<ns::BodyOnDisk> onDisk(const std::string& body) {
  std::shared_ptr<ns::BodyOnDisk> file = ns::BodyOnDisk::create();
  if (file && !file->append(body.data(), body.size())) file.reset();
  return file;
}

// The bytes of the mapping at `at` that stand in memory now, as the kernel
// counts them.
long residentBytesOfMapping(const void* at) {
  std::ifstream maps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
      inside = address >= from && address < to;
      continue;
    }
    long kib = 0;
    if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kib) == 1) return kib * 1024;
  }
  return -1;
}

// A listing read straight off its file gives what the whole read of the
// same bytes gives (convert), for bodies cut at awkward places too; a body
// that cannot be read as it is (ill-formed UTF-8, numbers out of range,
// lists repeated or out of order) is read back into memory and gives the
// same again.
TEST(ListConverter, AListingOnDiskGivesTheRowsItsBytesGiveInMemory) {
  const std::string large = largeListing(30000);
  struct Case {
    std::string name;
    std::string body;
    bool readOffDisk;
  };
  std::vector<Case> cases;
  for (const ConverterCase& c : kListingCases)
    if (c.body && !c.body->empty()) cases.push_back({c.name, *c.body, false});
  for (Case& c : cases)
    c.readOffDisk = c.name == "both empty" || c.name == "null folders" || c.name == "no files" ||
                    c.name == "other keys and odd elements" || c.name == "many in order";
  const std::vector<Case> more = {
      {"escapes of every kind", R"({"files":[{"name":"a\"b\\c\/d\u00e9\ud83d\ude00\n\t","size":0}]})", true},
      {"cut mid-string", R"({"dirs":[{"name":"do)", false},
      {"cut mid-escape", R"({"files":[{"name":"a\)", false},
      {"cut mid-unicode-escape", R"({"files":[{"name":"a\u00)", false},
      {"cut mid-number", R"({"files":[{"size":12)", false},
      {"cut after a sign", R"({"files":[{"size":-)", false},
      {"cut in an exponent", R"({"files":[{"size":1e)", false},
      {"cut before the last brace", R"({"dirs":[{"a":1}])", false},
      {"a large listing", large, true},
      {"a large listing cut halfway", large.substr(0, large.size() / 2 + 7), false},
      {"a large listing cut mid-number", large.substr(0, large.rfind("\"size\":") + 9), false},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ns::Data> bytes(ns::Data(c.body.begin(), c.body.end()));
    const std::optional<ns::Value> whole = ListRequestConverter::convert(bytes);
    auto body = onDisk(c.body);
    ASSERT_TRUE(body);
    EXPECT_EQ(ListedRows::readOffDisk(*body), c.readOffDisk);
    auto response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/dir", 200, "HTTP/1.1", ns::HTTPHeaderFields());
    response->setBodyOnDisk(body);
    std::optional<ns::Data> none;
    auto rows = ListedRows::of(none, response);
    if (!whole) {
      EXPECT_FALSE(rows);
      continue;
    }
    ASSERT_TRUE(rows);
    ns::Array all;
    rows->readSlices(1000, [&](ns::Array&& part) {
      all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    });
    EXPECT_EQ(canonical(ns::Value(all)), canonical(*whole));
  }
}

// A large listing read off its file holds little of its body in memory at
// once, whether it is checked or read: the pages read go as it goes on, and
// the rest once it is through.
TEST(ListConverter, AListingOnDiskHoldsLittleOfItsBodyInMemoryAtOnce) {
  const std::string large = largeListing(60000);
  ASSERT_GT(large.size(), 8u << 20);
  auto body = onDisk(large);
  ASSERT_TRUE(body);
  const void* mapped = body->text().data();
  // A stride of given-back pages and the large pages the kernel maps at once.
  constexpr long kHeldAtMost = 4 << 20;
  ASSERT_TRUE(ListedRows::readOffDisk(*body));
  EXPECT_EQ(residentBytesOfMapping(mapped), 0) << "nothing of it stays once checked";
  auto response = std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/dir", 200, "HTTP/1.1", ns::HTTPHeaderFields());
  response->setBodyOnDisk(body);
  body.reset();
  std::optional<ns::Data> none;
  auto rows = ListedRows::of(none, response);
  ASSERT_TRUE(rows);
  long most = 0;
  std::size_t count = 0;
  rows->readSlices(1000, [&](ns::Array&& part) {
    count += part.size();
    most = std::max(most, residentBytesOfMapping(mapped));
  });
  EXPECT_EQ(count, 60001u);
  EXPECT_GT(most, 0) << "the mapping is found";
  EXPECT_LE(most, kHeldAtMost);
  EXPECT_EQ(residentBytesOfMapping(mapped), 0) << "nothing of it stays once read";
}

TEST(TopLevelConverter, NamesGetSlashesKindsGetNumbersAndUnknownKindsAreDroppedAndNoListIsNothing) {
  expectConversions(
      PXDListDocumentRootRequestConverter().completion(),
      {
          {"no body", std::nullopt, nullptr},
          {"not JSON", "nope", nullptr},
          {"empty object", "{}", nullptr},
          {"a library with a number out of range",
           R"({"docinfos":[{"docid":"1","doctype":"userdoc","size":1e400},{"docid":"2","doctype":"groupdoc"}]})",
           R"([{"docid":"2","doctype":2,"newdoctype":"groupdoc"}])"},
          {"a list that is none", R"({"docinfos":{"docid":"gns://A"}})", nullptr},
          {"empty list", R"({"docinfos":[]})", "[]"},
          {"shared library with a backslash",
           R"({"docinfos":[{"docid":"gns://A","docname":"Team\\Plans","doctype":"sharedoc","size":-1}]})",
           R"([{"docid":"gns://A","docname":"Team/Plans","doctype":4,"newdoctype":"sharedoc","size":-1}])"},
          {"every kind in order",
           R"({"docinfos":[{"doctype":"userdoc"},{"doctype":"groupdoc"},{"doctype":"customdoc"},)"
           R"({"doctype":"sharedoc"},{"doctype":"archivedoc"}]})",
           R"([{"doctype":1,"newdoctype":"userdoc"},{"doctype":2,"newdoctype":"groupdoc"},)"
           R"({"doctype":3,"newdoctype":"customdoc"},{"doctype":4,"newdoctype":"sharedoc"},)"
           R"({"doctype":5,"newdoctype":"archivedoc"}])"},
          {"unknown and missing kinds dropped",
           R"({"docinfos":[{"docid":"1","doctype":"userdoc"},{"docid":"2","doctype":"otherdoc"},{"docid":"3"},)"
           R"({"docid":"4","doctype":"archivedoc"}]})",
           R"([{"docid":"1","doctype":1,"newdoctype":"userdoc"},{"docid":"4","doctype":5,"newdoctype":"archivedoc"}])"},
      });
}

TEST(SearchConverter, HitsGetTheirFullNamesAMissingHighlightingIsEmptyAndNoResultPartIsNothing) {
  expectConversions(
      PXDSearchRequestConverter().completion(),
      {
          {"no body", std::nullopt, nullptr},
          {"not JSON", "nope", nullptr},
          {"an empty object", "{}", nullptr},
          {"an error answer", R"({"errcode":404006})", nullptr},
          {"a result part that is none", R"({"response":null,"highlighting":{}})", nullptr},
          {"a hit with a number out of range",
           R"({"response":{"docs":[{"basename":"a","size":1e400},{"basename":"b"}]}})",
           R"([{"docs":[{"basename":"b"}]},{}])"},
          {"hits",
           R"({"response":{"next":20,"docs":[{"basename":"plan","ext":".doc","docid":"a"},{"basename":"README"},)"
           R"({"ext":".txt"}]},"highlighting":{"a":{"content":["<em>x</em>"]}}})",
           R"([{"next":20,"docs":[{"basename":"plan.doc","ext":".doc","docid":"a"},{"basename":"README"},)"
           R"({"ext":".txt"}]},{"a":{"content":["<em>x</em>"]}}])"},
          {"no highlighting", R"({"response":{"docs":[]}})", R"([{"docs":[]},{}])"},
      });
}

}  // namespace
