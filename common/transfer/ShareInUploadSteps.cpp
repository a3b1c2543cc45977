#include "common/transfer/ShareInUploadSteps.h"

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace share_in {

std::optional<std::string> acceptedNewName(RenameDialogCore& dialog,
                                           const std::function<void(const std::string&)>& refused) {
  dialog.tf()->resignFirstResponder();
  const std::string text = dialog.tfString();
  if (auto problem = ShareInUploadScreen::renameProblem(text)) {
    refused(*problem);
    return std::nullopt;
  }
  return text;
}

void insertWaitingUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, std::optional<std::string> name,
                         std::optional<std::string> folderID, std::int64_t size, std::optional<std::string> fileUrl,
                         const std::function<void()>& alsoInside) {
  context->performBlockAndWait([&] {
    auto record = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
    if (!record) return;
    record->setDocName(std::move(name));
    record->setParentDocID(std::move(folderID));
    record->setDataSize(size);
    record->setFileUrl(std::move(fileUrl));
    record->setStatus(0);
    record->setUploadDate(ns::Date::date());
    if (alsoInside) alsoInside();
    context->save();
  });
}

}  // namespace share_in
