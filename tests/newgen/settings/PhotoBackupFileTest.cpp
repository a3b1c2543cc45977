// The signed-in user's photo-backup file: the three switches of the store
// and the backup engine's four marks, which the store only carries between
// the engine (reached through the module router) and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "newgen/store/PXDUserPathManager.h"
#include "platform/kits/router/Router.h"
#include "tests/newgen/settings/SettingsFixture.h"

namespace {

// What the photo-backup engine holds, and the order in which it was told.
struct Engine {
  // A fresh Engine holds these three as Nil, and a save then leaves their keys out of the file.
  ns::Value finishTime, videoFinishTime, uploadPathID;
  bool isCanceled = false;
  // The value exactly as the router delivered it. isCanceled alone could not show whether NO was
  // sent at all or in which form it came.
  ns::Value isCanceledSent;
  std::vector<std::string> told;
  int asked = 0;
};
// The router builds its target through a factory, so a test has no target object to look into.
// State therefore lives here, and SetUp must reset it because it outlasts a single test.
Engine engine;

class AutoSaveTarget : public kit::RouterTarget {
 public:
  AutoSaveTarget() {
    // The returned action captures only the member pointer and looks at engine when it runs, so a
    // test may assign a new Engine{} without registering anything again.
    auto getter = [](ns::Value Engine::*field) {
      return [field](const ns::Value&) {
        ++engine.asked;
        return engine.*field;
      };
    };
    auto setter = [](const char* action, ns::Value Engine::*field, const char* key) {
      return [action, field, key](const ns::Value& params) {
        engine.told.push_back(action);
        engine.*field = params[key];
        return ns::Value();
      };
    };
    addAction("Action_PXDAutoSaveGetFinishTime", getter(&Engine::finishTime));
    addAction("Action_PXDAutoSaveGetVideoFinishTime", getter(&Engine::videoFinishTime));
    addAction("Action_PXDAutoSaveGetUploadPathID", getter(&Engine::uploadPathID));
    addAction("Action_PXDAutoSaveSetFinishTime", setter("finishTime", &Engine::finishTime, "finishTime"));
    addAction("Action_PXDAutoSaveSetVideoFinishTime",
              setter("videoFinishTime", &Engine::videoFinishTime, "videoFinishTime"));
    addAction("Action_PXDAutoSaveSetUploadPathID", setter("uploadPathID", &Engine::uploadPathID, "uploadPathID"));
    addAction("Action_PXDAutoSaveGetIsCanceled", [](const ns::Value&) {
      ++engine.asked;
      return ns::Value(engine.isCanceled);
    });
    addAction("Action_PXDAutoSaveSetIsCanceled", [](const ns::Value& params) {
      engine.told.push_back("isCanceled");
      engine.isCanceledSent = params["isCanceled"];
      engine.isCanceled = engine.isCanceledSent.boolValue();
      return ns::Value();
    });
  }
};

class PhotoBackupFileTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    engine = Engine{};
    kit::Router::sharedInstance().registerTargetClass("Target_PXDAutoSave",
                                                      [] { return std::make_shared<AutoSaveTarget>(); });
  }
  // Takes the target away before the base fixture cleans up, so a later test in the same process
  // does not reach this engine.
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDAutoSave");
    SettingsFixture::TearDown();
  }
  static std::string fileOf(const std::string& userId) {
    return ns::Sandbox::libraryDirectory() + "/" + userId + ".txt";
  }
  // A missing or unreadable file comes back as an empty dictionary. A check that a key is absent
  // would pass on that too, so it needs a check beside it for a key that must be there.
  static ns::Dictionary read(const std::string& path) {
    return ns::dictionaryWithContentsOfFile(path).value_or(ns::Dictionary{});
  }
};

TEST_F(PhotoBackupFileTest, TheSwitchesAndTheEnginesMarksComeBackForTheirUser) {
  auto s = store();
  s->setSUserId(std::string("u-1"));
  engine.finishTime = ns::Value(static_cast<std::int64_t>(1700000000123456));
  engine.videoFinishTime = ns::Value(static_cast<std::int64_t>(1690000000654321));
  engine.uploadPathID = ns::Value("gns://ABC/DEF");
  engine.isCanceled = true;
  s->setIsAutoSavePhotoOpen(true);
  s->setIsAutoSaveVideoOpen(true);
  s->setIsAutoSaveWiFiOnly(false);
  s->savePhotoInfoToFile();

  const ns::Dictionary saved = read(fileOf("u-1"));
  EXPECT_EQ(PXDUserPathManager::getUserPhotoSaveInfoURL().path(), fileOf("u-1"));
  const ns::Dictionary expected{{"photoFinishTime", static_cast<std::int64_t>(1700000000123456)},
                                {"videoFinishTime", static_cast<std::int64_t>(1690000000654321)},
                                {"photoSaveCanceled", true},
                                {"isAutoSavePhotoOpen", true},
                                {"isAutoSaveVideoOpen", true},
                                {"isAutoSaveWiFiOnly", false},
                                {"photoUploadPath", "gns://ABC/DEF"}};
  EXPECT_EQ(saved.size(), expected.size());
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    EXPECT_EQ(saved.get(key), value);
  }

  // Another user has a file of their own.
  s->setSUserId(std::string("u-2"));
  // With the marks back to Nil, the empty path checked below can only come from the read for u-2,
  // which has no file yet.
  engine = Engine{};
  s->initPhotoInfoFromFile();
  EXPECT_FALSE(s->isAutoSavePhotoOpen());
  EXPECT_TRUE(s->isAutoSaveWiFiOnly());
  EXPECT_EQ(engine.uploadPathID, ns::Value(""));

  s->setSUserId(std::string("u-1"));
  s->setIsAutoSavePhotoOpen(false);
  s->setIsAutoSaveVideoOpen(false);
  s->setIsAutoSaveWiFiOnly(true);
  // This empties told as well, so the list at the end holds the calls of this one read: four, with
  // none repeated.
  engine = Engine{};
  s->initPhotoInfoFromFile();
  EXPECT_TRUE(s->isAutoSavePhotoOpen());
  EXPECT_TRUE(s->isAutoSaveVideoOpen());
  EXPECT_FALSE(s->isAutoSaveWiFiOnly());
  EXPECT_EQ(engine.finishTime, expected.get("photoFinishTime"));
  EXPECT_EQ(engine.videoFinishTime, expected.get("videoFinishTime"));
  EXPECT_EQ(engine.isCanceledSent, ns::Value(true));
  EXPECT_EQ(engine.uploadPathID, ns::Value("gns://ABC/DEF"));
  EXPECT_EQ(engine.told, (std::vector<std::string>{"finishTime", "videoFinishTime", "isCanceled", "uploadPathID"}));
}

TEST_F(PhotoBackupFileTest, AbsentKeysGiveTheDefaultsAndTheEngineItsEmptyMarks) {
  auto s = store();
  s->setSUserId(std::string("u-3"));
  // Only one of the seven keys is in the file; the other six must fall back.
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"isAutoSavePhotoOpen", true}}), fileOf("u-3")));
  // Wi-Fi only defaults to true and video to false; starting from the opposite values shows that
  // absent keys overwrite what the store held.
  s->setIsAutoSaveWiFiOnly(false);
  s->setIsAutoSaveVideoOpen(true);
  engine.isCanceled = true;
  s->initPhotoInfoFromFile();
  EXPECT_TRUE(s->isAutoSavePhotoOpen());
  EXPECT_FALSE(s->isAutoSaveVideoOpen());
  EXPECT_TRUE(s->isAutoSaveWiFiOnly());
  // Missing marks go to the engine as the router sends them: 0, NO, "".
  EXPECT_EQ(engine.finishTime, ns::Value(0));
  EXPECT_EQ(engine.videoFinishTime, ns::Value(0));
  EXPECT_FALSE(engine.isCanceled);
  EXPECT_EQ(engine.isCanceledSent, ns::Value(0));  // NO travels as the integer 0
  EXPECT_EQ(engine.uploadPathID, ns::Value(""));

  // Marks the engine does not have are left out of the file.
  engine = Engine{};
  s->savePhotoInfoToFile();
  const ns::Dictionary saved = read(fileOf("u-3"));
  EXPECT_FALSE(saved.contains("photoFinishTime"));
  EXPECT_FALSE(saved.contains("photoUploadPath"));
  // isCanceled is a plain bool and has no Nil, so its key is written even for a fresh engine. The
  // planted file had no such key, which shows that the save replaced it.
  EXPECT_EQ(saved.get("photoSaveCanceled"), ns::Value(false));
}

TEST_F(PhotoBackupFileTest, WithoutAUserNothingIsWrittenOrRead) {
  auto s = store();
  // The directory iterator below throws on a folder that does not exist.
  std::filesystem::create_directories(ns::Sandbox::libraryDirectory());
  for (const std::optional<std::string>& userId : {std::optional<std::string>(), std::optional<std::string>("")}) {
    s->setSUserId(userId);
    // Gives the save a mark it could write, so the absence of a file is not due to an empty
    // engine.
    engine.finishTime = ns::Value(5);
    s->savePhotoInfoToFile();
    // The count is not reset between rounds, so it must still be 0 after the second save: without
    // a user the store does not even ask the engine.
    EXPECT_EQ(engine.asked, 0);
    for (const auto& entry : std::filesystem::directory_iterator(ns::Sandbox::libraryDirectory()))
      EXPECT_NE(entry.path().extension(), ".txt") << entry.path();

    // Not even a file of a user called "(null)" counts.
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"isAutoSavePhotoOpen", true}}), fileOf("(null)")));
    s->initPhotoInfoFromFile();
    EXPECT_FALSE(s->isAutoSavePhotoOpen());
    EXPECT_TRUE(s->isAutoSaveWiFiOnly());
    // Left in place, this .txt file would fail the folder check in the second round.
    std::filesystem::remove(fileOf("(null)"));
  }
}

}  // namespace
