// Models that cannot be used are refused with the reason; names that could
// not be table or column names are refused at once.
#include <gtest/gtest.h>

#include <functional>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"

namespace {

using cd::AttributeType;
using cd::ManagedObjectModel;

TEST(Model, NamesThatAreNoPlainIdentifiersAreRefused) {
  ManagedObjectModel model;
  for (const char* bad : {"", "Doc Relation", "1st", "_pk", "x\"y", "a;DROP", "sqlite_master", "SQLiteThing", "é"})
    EXPECT_THROW(model.addEntity(bad), std::invalid_argument) << bad;
  auto& e = model.addEntity("DocRelation");
  EXPECT_THROW(e.addAttribute("doc-id", AttributeType::String), std::invalid_argument);
  e.addAttribute("docID", AttributeType::String);
  EXPECT_THROW(e.addAttribute("docID", AttributeType::String), std::invalid_argument);
  EXPECT_THROW(e.addRelationship("docID", "DocRelation", false), std::invalid_argument);
  EXPECT_THROW(model.addEntity("DocRelation"), std::invalid_argument);
}

TEST(Model, ModelsThatCannotBeUsedAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(ManagedObjectModel&)> build;
  };
  const Case cases[] = {
      {"unknown destination", [](ManagedObjectModel& m) { m.addEntity("A").addRelationship("b", "B", false); }},
      {"to-many without inverse",
       [](ManagedObjectModel& m) {
         m.addEntity("A").addRelationship("bs", "B", true);
         m.addEntity("B");
       }},
      {"many-to-many",
       [](ManagedObjectModel& m) {
         m.addEntity("A").addRelationship("bs", "B", true).setInverseName("as");
         m.addEntity("B").addRelationship("as", "A", true).setInverseName("bs");
       }},
      {"unknown inverse",
       [](ManagedObjectModel& m) {
         m.addEntity("A").addRelationship("b", "B", false).setInverseName("nope");
         m.addEntity("B");
       }},
      {"inverses that disagree",
       [](ManagedObjectModel& m) {
         m.addEntity("A").addRelationship("b", "B", false).setInverseName("a");
         auto& b = m.addEntity("B");
         b.addRelationship("a", "A", false).setInverseName("other");
         b.addRelationship("other", "A", false);
       }},
      {"transformable without transformer",
       [](ManagedObjectModel& m) { m.addEntity("A").addAttribute("x", AttributeType::Transformable); }},
      {"default of the wrong kind",
       [](ManagedObjectModel& m) {
         m.addEntity("A").addAttribute("when", AttributeType::Date).setDefaultValue(ns::Value("today"));
       }},
      {"template of an unknown entity",
       [](ManagedObjectModel& m) { m.setFetchRequestTemplate_forName(cd::FetchRequest("Nope"), "FETCH_NOPE"); }},
  };
  for (const auto& c : cases) {
    auto model = std::make_shared<ManagedObjectModel>();
    c.build(*model);
    auto coordinator = cd::PersistentStoreCoordinator::initWithManagedObjectModel(model);
    ns::ErrorPtr error;
    EXPECT_FALSE(coordinator->addPersistentStoreWithType_configuration_URL_options_error(
        cd::StoreType::SQLite, "", "/nonexistent/never-opened.sqlite", {}, &error))
        << c.what;
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->code(), cd::ModelError) << c.what << ": " << error->localizedDescription();
  }
}

TEST(Model, AnInverseNamedOnOneSideIsCompletedAndTheModelFreezesInUse) {
  auto model = std::make_shared<ManagedObjectModel>();
  auto& server = model->addEntity("ServerMessage");
  server.addRelationship("childrenAccounts", "Account", true).setInverseName("parentServerMessage");
  auto& account = model->addEntity("Account");
  account.addRelationship("parentServerMessage", "ServerMessage", false);
  ASSERT_TRUE(model->finalize());
  const auto* parent = account.relationshipNamed("parentServerMessage");
  EXPECT_EQ(parent->inverseRelationship(), server.relationshipNamed("childrenAccounts"));
  EXPECT_TRUE(parent->storesForeignKey());
  EXPECT_FALSE(server.relationshipNamed("childrenAccounts")->storesForeignKey());
  EXPECT_THROW(model->addEntity("Later"), std::logic_error);
  EXPECT_THROW(account.addAttribute("later", AttributeType::String), std::logic_error);
}

}  // namespace
