// The relation helpers: server times, level ids, display paths, relations
// for rows that have none, what a metadata answer (or its absence) does to a
// node, file types and link addresses.
#include <gtest/gtest.h>

#include "common/store/DocRelationHelpers.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "tests/newgen/store/StoreFixture.h"

namespace {

using H = DocRelationHelpers;

// Server times count microseconds; the date keeps whole seconds and drops the rest.
TEST(RelationTimes, ServerTimeTruncatesTowardZero) {
  struct Case {
    ns::Value time;
    double seconds;
  };
  // -1999999 becomes -1, where rounding down would give -2, and -999999 becomes 0. Numbers sent as
  // text follow the same rule, and a value that holds nothing gives second 0.
  const Case cases[] = {
      {ns::Value(std::int64_t{1500000000999999}), 1500000000},
      {ns::Value(std::int64_t{-1999999}), -1},
      {ns::Value(std::int64_t{-999999}), 0},
      {ns::Value(std::string("1500000000999999")), 1500000000},
      {ns::Value(std::string("-2000000")), -2},
      {ns::Value(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PXDData::getDateFromNumberTime(c.time).timeIntervalSince1970(), c.seconds) << c.time.description();
  }
}

TEST(RelationTimes, CurrentTimeIsMicrosecondsOfTheProcessClock) {
  // Read before the text is made, so that both stand for the same whole second.
  const double now = ns::Date::date().timeIntervalSince1970();
  const std::string text = PXDData::getCurrentTime();
  // An empty text has to end the test here, because std::stoll throws on it.
  ASSERT_FALSE(text.empty());
  // Digits only: no sign, point or blank, so std::stoll reads the text to its end.
  EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
  EXPECT_EQ(std::stoll(text) / 1000000, static_cast<long long>(now));
  // 2.5 seconds are 2,500,000 microseconds. The exact difference holds because the process clock
  // moves only when it is advanced. The clock is not set back afterwards.
  ns::Clock::advance(2.5);
  EXPECT_EQ(std::stoll(PXDData::getCurrentTime()) - std::stoll(text), 2500000);
}

// The index counts levels from 0 and the result runs from the start of the id through that level:
// of A/B/C, index 1 keeps A/B. The root is level 0, so an id of one level is its own root.
TEST(RelationIds, LevelsAndRoot) {
  const std::string id = "gns://A/B/C";
  EXPECT_EQ(PXDData::getGNSFromDocid_index(id, 0), "gns://A");
  EXPECT_EQ(PXDData::getGNSFromDocid_index(id, 1), "gns://A/B");
  EXPECT_EQ(PXDData::getGNSFromDocid_index(id, 2), id);
  EXPECT_EQ(PXDData::getRootDocidFromDocid(id), "gns://A");
  EXPECT_EQ(PXDData::getRootDocidFromDocid("gns://9F3A"), "gns://9F3A");
}

TEST(RelationPaths, NamesAndDisplayRoots) {
  // Backslash and slash both separate folders, and a name with neither comes back whole.
  EXPECT_EQ(PXDData::getBaseNameFromDocName("a\\b\\report.docx"), "report.docx");
  EXPECT_EQ(PXDData::getBaseNameFromDocName("/x/y/z.txt"), "z.txt");
  EXPECT_EQ(PXDData::getBaseNameFromDocName("plain"), "plain");

  struct Root {
    const char* typeName;
    const char* doctype;
    std::optional<std::string> root;
  };
  // Each row pairs a type's display name with its doctype, as the two functions take one or the
  // other and must agree on the root. Two display names share "customdoc", and the last type has
  // no display root.
  const Root roots[] = {{"个人文档", "userdoc", "/My Documents"},
                        {"部门文档", "customdoc", "/Libraries"},
                        {"知识库", "customdoc", "/Libraries"},
                        {"群组文档", "groupdoc", "/Shared Workspace"},
                        {"共享文档", "sharedoc", "/Shared Documents"},
                        {"其他", "archivedoc", std::nullopt}};
  for (const auto& r : roots) {
    // The first argument has no part in the result; the type name alone picks the root.
    EXPECT_EQ(PXDData::getParentPathFromDocName_typeName("ignored", r.typeName), r.root) << r.typeName;
    // Without a root there is no path at all, rather than a path that starts at the name.
    EXPECT_EQ(PXDData::getPathFromDocName_index_docType({"a"}, 0, r.doctype),
              r.root ? std::optional<std::string>(*r.root + "/a") : std::nullopt)
        << r.doctype;
  }
  // The index is the last part taken: 1 joins a and b under the root and leaves out c.
  EXPECT_EQ(PXDData::getPathFromDocName_index_docType({"a", "b", "c"}, 1, "groupdoc"), "/Shared Workspace/a/b");

  // The answer is a number, not yes or no: the pieces between slashes plus one. "a/b/c" has three
  // pieces and gives 4; in "/a" the piece before the slash counts too, which gives 3.
  EXPECT_EQ(PXDData::getIsTopDirFromDocName("a"), 2);
  EXPECT_EQ(PXDData::getIsTopDirFromDocName("a/b/c"), 4);
  EXPECT_EQ(PXDData::getIsTopDirFromDocName("/a"), 3);

  // A leading slash counts as a component of its own, so only the slash goes and "a" stays. A
  // slash at the end is lost as well: "a/b/" leaves "b".
  EXPECT_EQ(PXDData::removeFirstPathComponent("/a/b"), "a/b");
  EXPECT_EQ(PXDData::removeFirstPathComponent("a/b/c"), "b/c");
  EXPECT_EQ(PXDData::removeFirstPathComponent("a"), "");
  EXPECT_EQ(PXDData::removeFirstPathComponent("a/b/"), "b");
}

TEST(RelationFileTypes, ExtensionLookup) {
  ns::Dictionary table;
  table.set("jpg", "img_normal");
  table.set("", "blank");
  table.set("docx", "file_word");
  struct Case {
    const char* name;
    std::optional<std::string> type;
  };
  // The text after the last dot is looked up in lower case, so "a.b.Docx" is found under "docx". A
  // name that ends in a dot still gets a type here, while one without any dot gets none.
  const Case cases[] = {{"photo.JPG", "img_normal"}, {"a.b.Docx", "file_word"}, {"README", std::nullopt},
                        {"ends.", "blank"},          {"x.zip", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(H::getFileTypeFromName(c.name, table), c.type) << c.name;
  // Without a table there is no type, even for a known extension.
  EXPECT_EQ(H::getFileTypeFromName("a.jpg", std::nullopt), std::nullopt);
}

// The package's own table must give pictures the picture type, or no
// picture ever reaches the picture viewer's list.
TEST(RelationFileTypes, ThePackagesTableMarksPicturesWithThePictureType) {
  auto table = ns::PropertyList::propertyListWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/fileTypeImg.plist");
  // The table is dereferenced below, so a file that cannot be read as a dictionary has to stop the
  // test here.
  ASSERT_TRUE(table && table->isDictionary());
  for (const char* name : {"a.jpg", "b.PNG", "c.jpeg", "d.gif"}) {
    EXPECT_EQ(H::getFileTypeFromName(name, table->dictionary()), std::string(H::kPictureType)) << name;
  }
  // The counter-check: a table that gave every extension the picture type would pass the loop
  // above.
  EXPECT_NE(H::getFileTypeFromName("e.docx", table->dictionary()), std::string(H::kPictureType));
}

TEST(RelationLinks, SchemeAndPortFollowTheConfigurationOverTheSession) {
  ns::Dictionary host;
  // The host carries both ports, so the port in the address shows which scheme was chosen.
  host.set("host", "127.0.0.1");
  host.set("port", std::int64_t{9123});
  host.set("https_port", std::int64_t{9124});
  ns::Dictionary httpsOff, httpsOn, none;
  httpsOff.set("https", std::int64_t{0});
  httpsOn.set("https", std::int64_t{1});
  struct Case {
    const ns::Dictionary* config;
    bool session;
    std::string address;
  };
  // A configuration that has the "https" key wins over the session in both directions: off beats a
  // secure session, on beats a plain one. Only where the key is absent does the session decide.
  const Case cases[] = {{&httpsOff, true, "http://127.0.0.1:9123/#/link/L1"},
                        {&httpsOn, false, "https://127.0.0.1:9124/#/link/L1"},
                        {&none, true, "https://127.0.0.1:9124/#/link/L1"},
                        {&none, false, "http://127.0.0.1:9123/#/link/L1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(H::getLinkFromLink_withDicPort_withHttps(std::string("L1"), host, *c.config, c.session), c.address);
  }
  EXPECT_EQ(H::getLinkFromLink_withDicPort_withHttps(std::string(), host, none, true), "");
  // An absent link stays absent and is not turned into an address that leads nowhere.
  EXPECT_EQ(H::getLinkFromLink_withDicPort_withHttps(std::nullopt, host, none, true), std::nullopt);

  // The store's session flag stands in when the configuration is silent.
  auto store = PXDData::sharedInstance();
  // The store is shared by the whole process, so the flag is switched off again at the end of the
  // test.
  store->setSUseHttps(true);
  // This form takes no session argument; the store's flag fills that place.
  EXPECT_EQ(PXDData::getLinkFromLink_withDicPort_withHttps(std::string("L1"), host, none),
            "https://127.0.0.1:9124/#/link/L1");
  // The flag is still on here, and the configuration's "off" wins over it as before.
  EXPECT_EQ(PXDData::getLinkFromLink_withDicPort_withHttps(std::string("L1"), host, httpsOff),
            "http://127.0.0.1:9123/#/link/L1");
  store->setSUseHttps(false);
}

// Gives each test one context with builders for the records in it. The builders only insert, so a
// test that needs stored rows saves the context itself.
class RelationRecordsTest : public StoreFixture {
 protected:
  // The base has to be set up before the operator is made, and the context is the operator's own.
  void SetUp() override {
    StoreFixture::SetUp();
    op = makeOperator();
    context = op->managedObjectContext();
  }

  // The entity is found by the type's own name constant. The cast gives null if the created object
  // is not of type T.
  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
  }

  // Serves the record types that carry id, name and size themselves: history, download, upload and
  // preview. A DocRelation keeps its name and size in its detail and is built by node().
  template <class T>
  std::shared_ptr<T> row(const std::string& docID, const std::string& name, std::int64_t size) {
    auto r = insert<T>();
    r->setDocID(docID);
    r->setDocName(name);
    r->setDataSize(size);
    return r;
  }

  // The detail starts with values that are easy to recognise, "old.txt", "r1" and second 77, so a
  // test can see what an answer replaced. No size is set; a test that needs one adds it.
  std::shared_ptr<DocRelation> node(const std::string& docID, const std::shared_ptr<DocRelation>& parent) {
    auto n = insert<DocRelation>();
    n->setDocID(docID);
    auto d = insert<DocDetail>();
    d->setDocName("old.txt");
    d->setRev("r1");
    d->setModified(ns::Date::dateWithTimeIntervalSince1970(77));
    n->setDocDetail(d);
    if (parent) n->setParent(parent);
    return n;
  }

  std::size_t count(const char* entity) {
    return context->countForFetchRequest_error(cd::FetchRequest(entity));
  }

  std::shared_ptr<PXDCoreDataOperator> op;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

TEST_F(RelationRecordsTest, EachRowKindGetsItsOwnUnparentedRelation) {
  auto check = [&](const std::shared_ptr<DocRelation>& rel, const char* what, bool preview) {
    ASSERT_TRUE(rel) << what;
    EXPECT_EQ(rel->docID(), std::string("gns://A/") + what);
    ASSERT_TRUE(rel->docDetail()) << what;
    EXPECT_EQ(rel->docDetail()->docName(), std::string(what) + ".pdf");
    EXPECT_EQ(rel->docDetail()->dataSize(), 42);
    EXPECT_FALSE(rel->parent()) << what;
    EXPECT_EQ(static_cast<bool>(rel->docPreview()), preview) << what;
  };
  auto h = row<History>("gns://A/h", "h.pdf", 42);
  auto rel = PXDData::creatDocRelationFromHistory(h);
  check(rel, "h", false);
  // The link is checked from both ends, since the row and its relation each have to lead to the
  // other.
  EXPECT_EQ(h->docRelation(), rel);
  EXPECT_EQ(rel->history(), h);

  auto d = row<DocDownload>("gns://A/d", "d.pdf", 42);
  rel = PXDData::creatDocRelationFromDocDownload(d);
  check(rel, "d", false);
  EXPECT_EQ(rel->docDownload(), d);

  auto u = row<DocUpload>("gns://A/u", "u.pdf", 42);
  rel = PXDData::creatDocRelationFromDocUpload(u);
  check(rel, "u", false);
  EXPECT_EQ(rel->docUpload(), u);

  // The last argument of the check is true only here: a relation has a preview only when it was
  // made from a preview row.
  auto p = row<DocPreview>("gns://A/p", "p.pdf", 42);
  rel = PXDData::creatDocRelationFromDocPreview(p);
  check(rel, "p", true);
  EXPECT_EQ(p->docRelation(), rel);

  // Nothing is saved by the helpers.
  EXPECT_TRUE(context->hasChanges());
}

TEST_F(RelationRecordsTest, RowsOfTheSameIdAreAttachedAndOthersKeepTheirLinks) {
  auto rel = node("gns://A/B", nullptr);
  auto download = row<DocDownload>("gns://A/B", "b.txt", 1);
  auto history = row<History>("gns://A/B", "b.txt", 1);
  // An upload with another id: it must not be attached just because the relation has no upload
  // yet.
  auto otherUpload = row<DocUpload>("gns://A/C", "c.txt", 1);
  auto keptPreview = row<DocPreview>("gns://A/Z", "z.txt", 1);
  // This preview has a different id from the relation and is linked beforehand, to show that a
  // link is not cleared when no row matches.
  rel->setDocPreview(keptPreview);
  ASSERT_TRUE(context->save());

  EXPECT_EQ(PXDData::updateUploadDownloadRecentPreviewAndRelation(rel), rel);
  EXPECT_EQ(rel->docDownload(), download);
  EXPECT_EQ(rel->history(), history);
  EXPECT_FALSE(rel->docUpload());
  EXPECT_EQ(otherUpload->docRelation(), nullptr);
  // No preview row has this id: the link it had stays.
  EXPECT_EQ(rel->docPreview(), keptPreview);
}

// The refresh before an entry is opened, saved to the album or downloaded:
// which keys of an answer move into the detail and the download record.
TEST_F(RelationRecordsTest, AMetadataAnswerRefreshesTheEntryBeforeItsDownload) {
  struct Case {
    const char* what;
    ns::Dictionary answer;
    bool withRecord;
    std::optional<std::int64_t> size;
    std::optional<std::string> rev;
    std::optional<std::int64_t> need;
  };
  // Takes ready-made values, so that each case states exactly whether the answer holds a number, a
  // text, a boolean or a null.
  auto answer = [](std::initializer_list<std::pair<const char*, ns::Value>> pairs) {
    ns::Dictionary d;
    for (const auto& [key, value] : pairs) d.set(key, value);
    return d;
  };
  // Each case starts from size 10, revision "r1" and kind 3, so these values in the expected
  // columns mean "left alone". Kind 3 is neither 0 nor 1, so a kind written by mistake would show.
  const Case cases[] = {
      {"every key taken", answer({{"size", ns::Value(std::int64_t{900})}, {"rev", ns::Value(std::string("r2"))},
                                  {"needdownloadwatermark", ns::Value(std::int64_t{1})}}),
       true, 900, "r2", 1},
      {"the server's true is kind 1", answer({{"needdownloadwatermark", ns::Value(true)}}), true, 10, "r1", 1},
      {"the server's false is kind 0", answer({{"needdownloadwatermark", ns::Value(false)}}), true, 10, "r1", 0},
      {"absent keys change nothing", answer({}), true, 10, "r1", 3},
      {"null keys change nothing",
       answer({{"size", ns::Value::null()}, {"rev", ns::Value::null()}, {"needdownloadwatermark", ns::Value::null()}}),
       true, 10, "r1", 3},
      {"a numeric revision is kept as its text", answer({{"rev", ns::Value(std::int64_t{7})}}), true, 10, "7", 3},
      {"no record: only the detail", answer({{"size", ns::Value(std::int64_t{5})}, {"needdownloadwatermark", ns::Value(true)}}),
       false, 5, "r1", std::nullopt},
  };
  for (const auto& c : cases) {
    // A new entry for each case, so that what one answer changed does not reach the next.
    auto rel = node("gns://A/B", nullptr);
    rel->docDetail()->setDataSize(10);
    if (c.withRecord) {
      auto record = row<DocDownload>("gns://A/B", "old.txt", 10);
      record->setCurrentNeedCacheType(3);
      rel->setDocDownload(record);
    }
    H::refreshEntryFromMetadata(rel, c.answer);
    EXPECT_EQ(rel->docDetail()->dataSize(), c.size) << c.what;
    EXPECT_EQ(rel->docDetail()->rev(), c.rev) << c.what;
    auto record = rel->docDownload();
    // Without a record the kind is read as absent, which also shows that the refresh did not
    // create one.
    EXPECT_EQ(record ? record->currentNeedCacheType() : std::nullopt, c.need) << c.what;
  }
  // An entry without a detail still takes the record's kind.
  auto bare = insert<DocRelation>();
  auto record = row<DocDownload>("gns://A/C", "c.txt", 1);
  bare->setDocDownload(record);
  H::refreshEntryFromMetadata(bare, answer({{"size", ns::Value(std::int64_t{5})}, {"needdownloadwatermark", ns::Value(true)}}));
  // The size in the answer has nowhere to go: no detail is made to hold it, and the record's kind
  // is still updated.
  EXPECT_FALSE(bare->docDetail());
  EXPECT_EQ(record->currentNeedCacheType(), 1);
}

TEST_F(RelationRecordsTest, AMetadataAnswerFillsTheDetail) {
  auto rel = node("gns://A/B", nullptr);
  ns::Dictionary answer;
  // The name mixes both separators; only the part after the last one may reach the detail.
  answer.set("name", "dir\\sub/new name.docx");
  answer.set("rev", "r2");
  // Larger than 32 bits can hold, so a narrower type on the way would change it.
  answer.set("size", std::int64_t{5000000000});
  // One time comes as a number and the other as text, both in microseconds. The half second in
  // 1600000000500000 is dropped, which leaves 1600000000.
  answer.set("client_mtime", std::int64_t{1600000000500000});
  answer.set("modified", std::string("1600000100000000"));
  PXDData::updateSpecialDocDataFromNewDic_withDocRelation(answer, rel);
  // The same detail is read again after the second call, so the answer has to update it in place
  // and not replace it.
  auto d = rel->docDetail();
  EXPECT_EQ(d->docName(), "new name.docx");
  EXPECT_EQ(d->rev(), "r2");
  EXPECT_EQ(d->dataSize(), 5000000000);
  EXPECT_EQ(d->client_mtime()->timeIntervalSince1970(), 1600000000);
  EXPECT_EQ(d->modified()->timeIntervalSince1970(), 1600000100);

  // An answer without "modified" keeps the stored date.
  answer.remove("modified");
  PXDData::updateSpecialDocDataFromNewDic_withDocRelation(answer, rel);
  EXPECT_EQ(d->modified()->timeIntervalSince1970(), 1600000100);
}

TEST_F(RelationRecordsTest, AGoneEntryIsDeletedUnlessItsDownloadKeepsItListed) {
  auto parent = node("gns://A", nullptr);
  auto plain = node("gns://A/plain", parent);
  auto downloaded = node("gns://A/dl", parent);
  auto download = row<DocDownload>("gns://A/dl", "dl.txt", 3);
  downloaded->setDocDownload(download);
  // Saved first, so that the removal below works on stored rows and the count starts from three.
  ASSERT_TRUE(context->save());
  ASSERT_EQ(count("DocRelation"), 3u);

  // No answer at all means that the entry is gone from the server. The plain entry is deleted,
  // while the one with a download only loses its parent and keeps its record.
  PXDData::updateSpecialDocDataFromNewDic_withDocRelation(std::nullopt, plain);
  PXDData::updateSpecialDocDataFromNewDic_withDocRelation(std::nullopt, downloaded);
  ASSERT_TRUE(context->save());

  // Once the deletion is saved, the object may report itself as deleted or no longer belong to a
  // context; either counts as gone.
  EXPECT_TRUE(plain->isDeleted() || !plain->managedObjectContext());
  EXPECT_EQ(count("DocRelation"), 2u);
  EXPECT_FALSE(downloaded->parent());
  EXPECT_EQ(downloaded->docDownload(), download);
  // Both children have left the parent, one by deletion and the other by being detached.
  ASSERT_EQ(parent->children().size(), 0u);
}

TEST_F(RelationRecordsTest, AnEntryDictionaryFillsEveryDetailField) {
  auto rel = node("gns://A/B", nullptr);
  ns::Dictionary entry;
  entry.set("name", "b.txt");
  entry.set("rev", "r9");
  entry.set("editor", "Wei");
  // A folder's size goes into the detail as it is; it is not raised to 0.
  entry.set("size", std::int64_t{-1});
  entry.set("client_mtime", std::int64_t{3000000});
  // -1500000 microseconds become second -1, cut toward zero like the other server times.
  entry.set("modified", std::int64_t{-1500000});
  // The old relation itself is filled and returned, so pointers held to it stay good.
  EXPECT_EQ(PXDData::getNewDocRelationWhenDownloadFromDic_oldDocRelation(entry, rel), rel);
  auto d = rel->docDetail();
  EXPECT_EQ(d->docName(), "b.txt");
  EXPECT_EQ(d->rev(), "r9");
  EXPECT_EQ(d->editor(), "Wei");
  EXPECT_EQ(d->dataSize(), -1);
  EXPECT_EQ(d->client_mtime()->timeIntervalSince1970(), 3);
  EXPECT_EQ(d->modified()->timeIntervalSince1970(), -1);
}

TEST_F(RelationRecordsTest, PicturesKeepListOrderAndLeaveOutFoldersOtherTypesAndKinds) {
  ns::Dictionary table;
  table.set("jpg", "img_normal");
  table.set("png", "img_normal");
  table.set("docx", "file_word");
  // The name goes into both the id and the detail, replacing the detail's "old.txt", because the
  // file type is found from the detail's name.
  auto rel = [&](const std::string& name, std::int64_t size) {
    auto n = node("gns://A/" + name, nullptr);
    n->docDetail()->setDocName(name);
    n->docDetail()->setDataSize(size);
    return n;
  };
  // "pics.jpg" has a picture's name but a folder's size. ".jpg" has nothing before its dot and
  // "jpg" has no dot, and neither counts as a picture.
  auto a = rel("a.jpg", 10), folder = rel("pics.jpg", -1), doc = rel("doc.docx", 5), b = rel("B.PNG", 7),
      hidden = rel(".jpg", 3), bare = rel("jpg", 3);
  using Records = DocRelationHelpers::Records;
  EXPECT_EQ(H::getSpecialFilesFromArray(Records{a, folder, doc, b, hidden, bare}, table), (Records{a, b}));

  // Downloads: their relation's name, their own size; the relation is added.
  auto d1 = row<DocDownload>("gns://A/a.jpg", "ignored.docx", 10);
  // The row's own name says docx and its relation's says jpg; d2 has it the other way round. Only
  // d1 gives a picture, so it is the relation's name that counts.
  d1->setDocRelation(a);
  auto d2 = row<DocDownload>("gns://A/doc.docx", "ignored.jpg", 5);
  d2->setDocRelation(doc);
  // A download's own size -1 leaves it out even when its relation's is not.
  auto d3 = row<DocDownload>("gns://A/B.PNG", "B.PNG", -1);
  d3->setDocRelation(b);
  EXPECT_EQ(H::getSpecialFilesFromArray(Records{d1, d2, d3}, table), (Records{a}));
  auto d4 = row<DocDownload>("gns://A/B.PNG", "B.PNG", 7);
  d4->setDocRelation(b);
  // A list of lists is read through in order: d4 gives b, the empty list adds nothing, d2 is no
  // picture and d1 gives a.
  EXPECT_EQ(H::getSpecialFilesFromArray(std::vector<Records>{{d4}, {}, {d2, d1}}, table), (Records{b, a}));

  // Uploads: their own name and size; the row itself is added.
  auto u1 = row<DocUpload>("gns://A/u", "u.png", 1);
  auto u2 = row<DocUpload>("gns://A/v", "v.txt", 1);
  EXPECT_EQ(H::getSpecialFilesFromArray(Records{u2, u1}, table), (Records{u1}));

  // A list of any other kind, or an empty one, gives nothing; mixed lists
  // are read as the first element's kind.
  auto h = row<History>("gns://A/h", "h.jpg", 1);
  // The history row comes first and settles the kind, so the picture behind it is not listed
  // either.
  EXPECT_TRUE(H::getSpecialFilesFromArray(Records{h, a}, table).empty());
  EXPECT_TRUE(H::getSpecialFilesFromArray(Records{}, table).empty());
  // Read as a list of uploads, so the relation after the upload is passed over although it is a
  // picture.
  EXPECT_EQ(H::getSpecialFilesFromArray(Records{u1, a}, table), (Records{u1}));

  // The store refills its list: an earlier list does not linger.
  auto store = PXDData::sharedInstance();
  // Filled with two pictures first, so that an empty list afterwards shows that the call replaced
  // it. The result is read back from the store and not from the call.
  store->setPreviewArray(Records{a, b});
  store->getSpecialFilesFromArray(Records{h});
  EXPECT_TRUE(store->previewArray().empty());
}

}  // namespace
