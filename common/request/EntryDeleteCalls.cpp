#include "common/request/EntryDeleteCalls.h"

#include "common/helpers/NameTexts.h"
#include "common/errors/BatchDelegateSteps.h"
#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"

namespace EntryDeleteCalls {

namespace {

using DeleteErr = ErrorClass;

// The permission refusal names the entry: in a multi-delete as lacking
// access, alone as lacking the delete right.
std::string deletePermissionText(const TextInputs& in) {
  const bool multi = in.answer.arguments.get("isMultiDeleteFlag").boolValue();
  const char* key = multi ? (in.answer.isFolder ? "无法删除文件夹\"%@\"，您的访问权限不足" : "无法删除文件\"%@\"，您的访问权限不足")
                          : (in.answer.isFolder ? "您对文件夹\"%@\"没有删除权限" : "您对文件\"%@\"没有删除权限");
  return nametexts::quoting(nametexts::Place::Alert, in.localize(key), {in.answer.arguments.get("name").stringValue()});
}

ErrorTable makeDeleteTable(const ErrorTable& base) {
  ErrorTable t = base.withoutCodes({400003, 401003, 401006, 401012, 401013, 401014, 401015, 401017, 401020, 403047})
                     .withRows({
                         ErrorTables::row({400003}, DeleteErr::KMRequestMethodInvalidException),
                         ErrorTables::row({403002, 403015}, DeleteErr::KMRequestNotHandleAuthorizationException,
                                          TextSpec::composed(deletePermissionText)),
                         ErrorTables::row({403031}, DeleteErr::KMRequestIsLockedException,
                                          TextSpec::fixedOrServerMessage("无法执行删除操作，文件\"%@\"已被 %@ 锁定",
                                                                         {"name", "lockername"})),
                         ErrorTables::row({403155}, DeleteErr::KMRequestNotSendFileBoxHandleClassificationException,
                                          TextSpec::fixed("无法执行删除操作，您没有对发送文件箱目录的操作权限")),
                     })
                     .withOtherCodes(ErrorTables::row({}, DeleteErr::KMRequestOtherException))
                     .named("delete");
  return ErrorTables::withDeleteBatchReactions(t);
}

}  // namespace

FileServiceCall::Call remove(const std::string& gns, std::uint64_t fileServicePort) {
  return {"/file", "delete", fileServicePort, ns::Dictionary{{"docid", gns}}};
}

ErrorTable table(const ErrorTable& base) { return makeDeleteTable(base); }

RequestTableCheck::Context context(const std::shared_ptr<DocRelation>& relation, const std::string& name,
                                   bool isMultiDelete, const std::string& gns, const std::optional<ns::Data>& data,
                                   const EntryCheck::LockQuery& query,
                                   std::function<std::shared_ptr<KMDeleteRequestDelegate>()> delegate) {
  auto detail = relation ? relation->docDetail() : nullptr;
  RequestTableCheck::Context context;
  // Only a data size of exactly -1 is a folder.
  context.isFolder = detail && detail->dataSize() == -1;
  context.arguments = ns::Dictionary{{"name", name}, {"isMultiDeleteFlag", isMultiDelete}};
  EntryCheck::addLockerName(context.arguments, data, gns, {{403031}, {}}, query);
  context.batchDelegate = std::make_shared<BatchDelegateSteps>(
      [delegate = std::move(delegate)] {
        BatchDelegateSteps::Calls calls;
        if (auto d = delegate ? delegate() : nullptr) calls.next = [d] { d->deleteItemOneByOne(); };
        return calls;
      },
      BatchDelegateSteps::NextQueue::Main);
  return context;
}

}  // namespace EntryDeleteCalls
