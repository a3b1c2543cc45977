// The two object models both generations open: "FolderStruct" (the
// document tree and everything the device keeps about its entries) and
// "UniversalMessage" (servers and accounts used before), with their named
// fetch templates, the record classes registered per entity name and the
// value transformers of the archived attributes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coredata/ManagedObjectModel.h"

class ObjectModels {
 public:
  static constexpr const char* kFolderStruct = "FolderStruct";
  static constexpr const char* kUniversalMessage = "UniversalMessage";

  // A new model of that name (not yet finalized); nullptr for any other
  // name. Registers the record classes and transformers first.
  static std::shared_ptr<cd::ManagedObjectModel> modelNamed(std::string_view name);
  static std::shared_ptr<cd::ManagedObjectModel> folderStructModel();
  static std::shared_ptr<cd::ManagedObjectModel> universalMessageModel();

  // Once per process: the record class of every entity, and the
  // transformers "serverConfig" (dictionary), "tags" (list) and
  // "messageDic" (dictionary).
  static void registerEntityClassesAndTransformers();

  // The photo-backup template names: "FETCH_DOCPHOTOAUTOUPLOAD%@<state>"
  // with "" (pictures), "_VIDEO" or "_ISALL" in place of "%@".
  static std::vector<std::string> photoAutoUploadTemplateNames();
};
