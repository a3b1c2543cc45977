// The browser reaches the tags and watermark screens through the router by
// name: the targets make the screens from the parameters it passes.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDTags/PXDAddDocumentTagsViewController.h"
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDSetWaterMarkViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "platform/kits/router/Router.h"
#include "shell/Target_TagsModule.h"
#include "shell/Target_WaterMarkModule.h"
#include "tests/PXDController/entrymarks/EntryMarksFixture.h"

namespace {

// Drives both screen targets through the router: each test packs its parameters into a dictionary
// value, asks for a target and action by string, and unpacks the returned value as the concrete
// screen. The base set-up provides the tree context and server that the entry records come from,
// and the targets are registered before each test body runs.
class MarkTargets : public EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    Target_TagsModule::registerWithRouter();
    Target_WaterMarkModule::registerWithRouter();
  }
  // A record travels inside a RouterRecord object because the parameters hold only ns::Value; the
  // wrapper is given the caller's own pointer, so a test can compare identity afterwards.
  static ns::Value boxed(const std::shared_ptr<DocRelation>& entry) { return ns::Value(std::make_shared<RouterRecord>(entry)); }
};

TEST_F(MarkTargets, TheTagsTargetMakesTheScreenForTheEntriesAndNamesItsClass) {
  auto file = entryRecord("Alice/Documents/readme.txt");
  auto folder = entryRecord("Alice/Documents");
  const ns::Dictionary attributes{{"tags", ns::Array{ns::Value("机密")}}};
  ns::Value made = kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget(
      "TagsModule", "PXDAddDocumentTagsViewController",
      ns::Value(ns::Dictionary{{"array", ns::Array{boxed(file), boxed(folder)}}, {"dictionary", attributes}}), false);
  auto screen = made.objectAs<PXDAddDocumentTagsViewController>();
  ASSERT_TRUE(screen);
  // Shared pointers compare by address, so this needs the very same records, file first and folder
  // second, not equal copies.
  EXPECT_EQ(screen->docRelationArr(), (std::vector<std::shared_ptr<DocRelation>>{file, folder}));
  EXPECT_EQ(screen->propertyDic(), attributes);
  // The type comes from a separate ModuleRouter call and does not depend on the screen made above.
  auto type = ModuleRouter::sharedInstance().Action_PXDAddDocumentTagsViewControllerType();
  ASSERT_TRUE(type);
  EXPECT_EQ(type->name(), "PXDAddDocumentTagsViewController");
}

TEST_F(MarkTargets, TheWatermarkTargetMakesTheSettingsScreen) {
  auto folder = entryRecord("Alice/Documents");
  const ns::Dictionary info{{"watermarkconfig", ns::Dictionary{{"user", ns::Dictionary{{"enabled", true}}}}}};
  ns::Value made = kit::Router::sharedInstance().performTarget_action_params_shouldCacheTarget(
      "WaterMarkModule", "PXDSetWaterMarkViewController",
      ns::Value(ns::Dictionary{{"docRelation", boxed(folder)}, {"linkInfo", info}, {"isFolder", true}}), false);
  auto screen = made.objectAs<PXDSetWaterMarkViewController>();
  ASSERT_TRUE(screen);
  // Again identity: the screen must hold the record that was boxed.
  EXPECT_EQ(screen->docRelation(), folder);
  EXPECT_TRUE(screen->isFolder());
  EXPECT_EQ(screen->linkInfo(), info);
}

}  // namespace
