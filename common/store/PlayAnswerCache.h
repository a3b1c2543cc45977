// Where both generations' play method keeps its answer: the entry's cached
// file ("thumbnailCache", its path made when the entry has none), written
// whole inside the tree's context, which is then saved; an entry without a
// parent also renews its search record. The store is the generation's data
// store class (its static cache-path, tree and search steps).
#pragma once

#include <memory>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace PlayAnswerCache {

template <class Store>
void keepAnswer(const std::shared_ptr<DocRelation>& entry, const ns::Data& data) {
  auto detail = entry ? entry->docDetail() : nullptr;
  if (!detail) return;
  Store::performOnTreeAndWait([&] {
    if (!detail->cachePath())
      detail->setCachePath(Store::creatFileCachePathFromFileName_docID_cacheType(
          detail->docName().value_or(""), entry->docID().value_or(""), "thumbnailCache"));
    auto text = Store::getAbsolutePathWithRelativePath_pathHandleType(detail->cachePath(), 1);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    const bool written = url && url->isFileURL() && ns::File::writeAtomically(url->path(), data);
    ns::Log(written ? "成功的" : "失败的");
    if (auto context = entry->managedObjectContext()) context->save();
    if (!entry->parent()) Store::updateSearchDocRelationFromDocRelation(entry);
  });
}

}  // namespace PlayAnswerCache
