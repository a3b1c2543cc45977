// Finished uploads in the tree against the local Corvane: the new entry's
// node with the server's metadata under its folder, and what is left when the
// metadata or the folder is missing.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "platform/coredata/EntityDescription.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/SharedStoreHere.h"

namespace {

class UploadResultTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    home_.emplace(*PXDData::sharedInstance());
    EntryRequestFixture::SetUp();
    store().setSFlagIsLogin(true);
    context = store().coreDataOperator()->managedObjectContext();
    fileID = docid("Alice/Documents/readme.txt");
    folderID = docid("Alice/Documents");
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context));
  }
  std::shared_ptr<DocRelation> folderNode(const std::string& id) {
    auto n = insert<DocRelation>();
    n->setDocID(id);
    auto d = insert<DocDetail>();
    d->setDataSize(-1);
    n->setDocDetail(d);
    return n;
  }
  std::size_t relations() { return context->countForFetchRequest_error(cd::FetchRequest(DocRelation::kEntityName)); }
  std::size_t metadataCalls() { return vlsp().requestsFor("/file", "metadata").size(); }

  void expectServerData(const std::shared_ptr<DocRelation>& relation) {
    const auto entry = org().entry(fileID);
    ASSERT_TRUE(entry);
    auto d = relation->docDetail();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->docName(), "readme.txt");
    EXPECT_EQ(d->rev(), entry->rev);
    EXPECT_EQ(d->dataSize(), entry->size());
    EXPECT_EQ(d->modified()->timeIntervalSince1970(), static_cast<double>(entry->modified / 1000000));
    EXPECT_EQ(d->client_mtime()->timeIntervalSince1970(), static_cast<double>(entry->modified / 1000000));
    EXPECT_FALSE(d->downloadStatus());
  }

  void TearDown() override {
    EntryRequestFixture::TearDown();
    home_.reset();
  }

  std::optional<corvane::test::SharedStoreHome<PXDData>> home_;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::string fileID;
  std::string folderID;
};

TEST_F(UploadResultTest, ManualUploadHangsUnderItsFolderUnsaved) {
  struct Case {
    const char* what;
    bool folderInTree;
    bool parentGiven;
    const char* expectedParent;
  };
  const Case cases[] = {
      {"folder found by id", true, false, "folder"},
      {"given parent wins", true, true, "given"},
      {"folder not in the tree", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context->rollback();
    auto folder = c.folderInTree ? folderNode(folderID) : nullptr;
    auto given = c.parentGiven ? folderNode("gns://given") : nullptr;
    auto upload = insert<DocUpload>();
    upload->setDocID(fileID);
    upload->setParentDocID(folderID);
    auto relation = PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, given);
    ASSERT_TRUE(relation);
    expectServerData(relation);
    EXPECT_EQ(relation->docUpload(), upload);
    EXPECT_EQ(relation->docID(), fileID);
    const std::string parent = relation->parent() ? relation->parent()->docID().value_or("") : "";
    EXPECT_EQ(parent, std::string(c.expectedParent) == "folder" ? folderID
                      : std::string(c.expectedParent) == "given" ? "gns://given"
                                                                   : "");
    EXPECT_TRUE(context->hasChanges()) << "the caller saves";
  }
  EXPECT_TRUE(performer_->calls.empty()) << "nothing is shown to the user";
}

TEST_F(UploadResultTest, MissingMetadataLeavesNoTraceAndNoMessage) {
  auto upload = insert<DocUpload>();
  upload->setParentDocID(folderID);
  folderNode(folderID);
  const auto before = relations();

  upload->setDocID(std::string());
  EXPECT_FALSE(PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr));
  EXPECT_EQ(metadataCalls(), 0u) << "no request for an upload without an id";

  upload->setDocID(fileID);
  vlsp().answerError("/file", "metadata", 404, 404006, "file not found");
  EXPECT_FALSE(PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr));
  EXPECT_EQ(metadataCalls(), 1u);
  EXPECT_EQ(relations(), before);
  EXPECT_FALSE(upload->docRelation());
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(UploadResultTest, AnswerWithoutModifiedLeavesItMissing) {
  vlsp().on("/file", "metadata", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(ns::Dictionary{{"name", "n.txt"}, {"rev", "r9"}, {"size", 5}, {"client_mtime", 2000000}}));
  });
  auto upload = insert<DocUpload>();
  upload->setDocID(fileID);
  auto relation = PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr);
  ASSERT_TRUE(relation);
  EXPECT_FALSE(relation->docDetail()->modified());
  EXPECT_EQ(relation->docDetail()->client_mtime()->timeIntervalSince1970(), 2);
  EXPECT_EQ(relation->docDetail()->dataSize(), 5);
}

TEST_F(UploadResultTest, BackedUpPhotoNeedsItsFolderInTheTreeAndIsSaved) {
  auto backup = insert<DocPhotoAutoUpload>();
  backup->setDocID(fileID);
  backup->setParentDocID(folderID);
  ASSERT_TRUE(context->save());
  const auto before = relations();

  EXPECT_FALSE(PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, folderNode("gns://other")));
  EXPECT_EQ(metadataCalls(), 1u) << "the metadata came, the folder did not";
  EXPECT_EQ(relations(), before + 1) << "only the unused argument's node";
  context->rollback();

  auto folder = folderNode(folderID);
  auto relation = PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, nullptr);
  ASSERT_TRUE(relation);
  expectServerData(relation);
  EXPECT_EQ(relation->parent(), folder);
  EXPECT_EQ(relation->docPhotoAutoUpload(), backup);
  EXPECT_FALSE(context->hasChanges()) << "saved at once";
}

}  // namespace
