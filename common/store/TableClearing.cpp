#include "common/store/TableClearing.h"

#include <string>

#include "common/helpers/PXDUtil.h"
#include "common/store/CachePaths.h"
#include "common/store/ObjectIdPath.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

bool TableClearing::clearEntity(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view entityName,
                                const RowAction& forEachRow, bool keepRows) {
  bool fetched = false;
  context->performBlockAndWait([&] {
    ns::ErrorPtr error;
    auto rows = context->executeFetchRequest_error(cd::FetchRequest(std::string(entityName)), &error);
    if (error) return;
    fetched = true;
    for (const auto& row : rows) {
      if (forEachRow) forEachRow(row);
      if (!keepRows) context->deleteObject(row);
    }
    if (context->hasChanges() && !context->save()) ns::Log("a cleared table could not be saved");
  });
  return fetched;
}

void TableClearing::removeFolder(const ns::URL& folder) {
  PXDUtil::clearFolder(folder);
  ns::FileManager::defaultManager()->removeItemAtPath_error(folder.path());
}

namespace {

std::string docidOf(const ns::Value& entry) {
  return entry.isDictionary() ? entry.dictionary().get("docid").stringValue() : std::string();
}

// The file URL an entry's "SaveID" names, when it has a path.
std::optional<ns::URL> savedFileOf(const ns::Value& entry) {
  if (!entry.isDictionary()) return std::nullopt;
  const ns::Value& saveID = entry.dictionary().get("SaveID");
  if (!saveID.isString()) return std::nullopt;
  auto url = ns::URL::URLWithString(saveID.stringValue());
  if (!url || url->path().empty()) return std::nullopt;
  return url;
}

}  // namespace

void TableClearing::clearDeletedFileCache(const ns::Array& fileArray, const ns::Array& cachedStruct) {
  for (const auto& cached : cachedStruct) {
    const std::string docid = docidOf(cached);
    bool stillListed = false;
    for (const auto& fresh : fileArray) stillListed = stillListed || docidOf(fresh) == docid;
    if (stillListed) continue;
    // Only a local file is anything to delete.
    if (auto file = savedFileOf(cached); file && file->isFileURL())
      ns::FileManager::defaultManager()->removeItemAtPath_error(file->path());
  }
}

void TableClearing::loadSaveID(ns::Array& fileArray, const ns::Array& cachedStruct) {
  for (auto& fresh : fileArray) {
    if (!fresh.isDictionary()) continue;
    const std::string docid = docidOf(fresh);
    for (const auto& cached : cachedStruct) {
      if (docidOf(cached) != docid) continue;
      if (auto file = savedFileOf(cached)) {
        ns::Dictionary entry = fresh.dictionary();
        entry.set("SaveID", file->absoluteString());
        fresh = ns::Value(std::move(entry));
      }
      break;
    }
  }
}

void TableClearing::clearDeletedFileCacheAndDrop(const ns::Array& fileArray, ns::Array& cachedStruct) {
  clearDeletedFileCache(fileArray, cachedStruct);
  ns::Array kept;
  for (const auto& cached : cachedStruct) {
    const std::string docid = docidOf(cached);
    bool stillListed = false;
    for (const auto& fresh : fileArray) stillListed = stillListed || docidOf(fresh) == docid;
    if (stillListed) kept.push_back(cached);
  }
  cachedStruct = std::move(kept);
}

std::optional<ns::Dictionary> TableClearing::cachedEntryOfGNS(const std::string& root, std::string_view gns) {
  std::string plain = ObjectIdPath::gnsWithNoPrefix(gns);
  std::string parent = plain.substr(0, plain.rfind('/'));
  std::string folder = CachePaths::pathUnderRoot(root, parent);
  auto bytes = ns::File::readOwnFile(folder + "/struct.plist", ns::File::kRecordLimit);
  auto list = bytes ? ns::PropertyList::propertyListWithData(*bytes) : std::nullopt;
  if (!list || !list->isArray()) return std::nullopt;
  std::string own = ObjectIdPath::objectId(gns);
  for (const ns::Value& element : list->array()) {
    if (!element.isDictionary()) continue;
    const ns::Value& docid = element.dictionary().get("docid");
    if (docid.isString() && ObjectIdPath::objectId(docid.string()) == own) return element.dictionary();
  }
  return std::nullopt;
}
