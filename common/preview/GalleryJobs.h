// The rendition jobs both picture galleries run over their generation's data
// store: the preview record a page's job writes to, the downloaded copy asked
// for conversion (the page asked last is served first), the conversion on
// the preview queue, and the rendition kept in the entry's
// "thumbnailCache" file with the record's status. Store is the generation's
// data store class (its tree, cache paths, search records and queues).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/model/FolderStructEntities.h"
#include "common/preview/GalleryPages.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Image.h"

namespace ns {
class DispatchQueue;
}  // namespace ns

namespace gallery {

// The picture drawn at the bitmap scale for a file of that many bytes.
ui::ImagePtr normalizedImage(const ui::ImagePtr& image, std::int64_t fileSize);

// On `queue`: the copy at `path` reduced by normalizedImage and encoded as
// JPEG; `done` gets it on the main queue, none when no path is given or
// nothing decodes.
void convertCopy(const std::shared_ptr<ns::DispatchQueue>& queue, const std::optional<std::string>& path,
                 std::int64_t fileSize, std::function<void(const std::optional<ns::Data>& jpeg)> done);

template <class Store>
std::shared_ptr<cd::ManagedObjectContext> treeContext() {
  auto op = Store::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

template <class Store>
void saveTree() {
  if (auto context = treeContext<Store>()) context->save();
}

// A new preview record of the picture in the tree's main context.
template <class Store>
std::shared_ptr<DocPreview> insertPreview(const std::shared_ptr<DocRelation>& relation) {
  auto context = treeContext<Store>();
  if (!context) return nullptr;
  auto preview = std::dynamic_pointer_cast<DocPreview>(
      cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocPreview::kEntityName, context));
  if (!preview) return nullptr;
  preview->setDocID(relation->docID());
  relation->setDocPreview(preview);
  return preview;
}

// The picture queued to be served next, ahead of those asked before.
template <class Store>
void queueAskedLast(const std::shared_ptr<DocRelation>& relation) {
  auto store = Store::sharedInstance();
  auto queued = store->convertArr();
  queued.erase(std::remove(queued.begin(), queued.end(), relation), queued.end());
  queued.push_back(relation);
  store->setConvertArr(queued);
}

// The downloaded copy asked for conversion: the preview record (made with
// the copy's name when there is none) marked asked, of the copy's revision,
// saved, and the picture queued. NO when no record can be made.
template <class Store>
bool askCopyConversion(const std::shared_ptr<DocRelation>& relation) {
  constexpr auto asked = static_cast<std::int64_t>(PreviewStatus::Preparing);
  auto download = relation->docDownload();
  auto preview = relation->docPreview();
  if (!preview) {
    preview = insertPreview<Store>(relation);
    if (!preview) return false;
    preview->setDocName(download ? download->docName() : std::nullopt);
  }
  if (preview->status() != asked) preview->setStatus(asked);
  const auto rev = download ? download->rev() : std::nullopt;
  if (preview->rev() != rev) preview->setRev(rev);
  saveTree<Store>();
  queueAskedLast<Store>(relation);
  return true;
}

// A job's outcome kept: the rendition written to the record's cache file
// (its path made when it has none), the status (ready, failed to write, or
// no rendition), the tree saved, and an entry without a parent renewing its
// search record. Returns the record's entry.
template <class Store>
std::shared_ptr<DocRelation> keepRendition(DocPreview& preview, const std::optional<ns::Data>& data) {
  if (!preview.cachePath())
    preview.setCachePath(Store::creatFileCachePathFromFileName_docID_cacheType(
        preview.docName().value_or(""), preview.docID().value_or(""), "thumbnailCache"));
  bool written = false;
  if (data) {
    auto text = Store::getAbsolutePathWithRelativePath_pathHandleType(preview.cachePath(), 1);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    if (url && url->isFileURL())
      written = ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(url->path(), *data);
  }
  preview.setStatus(!data     ? static_cast<std::int64_t>(PreviewStatus::NoRendition)
                    : written ? static_cast<std::int64_t>(PreviewStatus::Ready)
                              : static_cast<std::int64_t>(PreviewStatus::Failed));
  saveTree<Store>();
  auto relation = preview.docRelation();
  if (relation && !relation->parent()) Store::updateSearchDocRelationFromDocRelation(relation);
  return relation;
}

}  // namespace gallery
