// The data store's relation helpers: thin over the shared ones, with the
// store's own file-type table, session and customer-edition flag.
#include <span>

#include "common/store/DocRelationHelpers.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/UUID.h"

ns::Date PXDData::getDateFromNumberTime(const ns::Value& time) {
  return DocRelationHelpers::getDateFromNumberTime(time);
}

std::string PXDData::getCurrentTime() { return DocRelationHelpers::getCurrentTime(); }

std::string PXDData::getGNSFromDocid_index(std::string_view docid, std::size_t index) {
  return DocRelationHelpers::getGNSFromDocid_index(docid, index);
}

std::string PXDData::getRootDocidFromDocid(std::string_view docid) {
  return DocRelationHelpers::getRootDocidFromDocid(docid);
}

std::string PXDData::getBaseNameFromDocName(std::string_view name) {
  return DocRelationHelpers::getBaseNameFromDocName(name);
}

std::optional<std::string> PXDData::getParentPathFromDocName_typeName(std::string_view, std::string_view typeName) {
  return DocRelationHelpers::displayRootForTypeName(typeName);
}

std::int32_t PXDData::getIsTopDirFromDocName(std::string_view name) {
  return DocRelationHelpers::getIsTopDirFromDocName(name);
}

std::optional<std::string> PXDData::getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                     std::size_t index, std::string_view docType) {
  return DocRelationHelpers::getPathFromDocName_index_docType(names, index, docType);
}

std::string PXDData::removeFirstPathComponent(const std::string& path) {
  return DocRelationHelpers::removeFirstPathComponent(path);
}

std::string PXDData::uuid() const { return ns::UUID().UUIDString(); }

std::shared_ptr<DocRelation> PXDData::creatDocRelationFromHistory(const std::shared_ptr<History>& row) {
  return DocRelationHelpers::creatDocRelationFromHistory(row);
}

std::shared_ptr<DocRelation> PXDData::creatDocRelationFromDocDownload(const std::shared_ptr<DocDownload>& row) {
  return DocRelationHelpers::creatDocRelationFromDocDownload(row);
}

std::shared_ptr<DocRelation> PXDData::creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row) {
  return DocRelationHelpers::creatDocRelationFromDocUpload(row);
}

std::shared_ptr<DocRelation> PXDData::creatDocRelationFromDocPreview(const std::shared_ptr<DocPreview>& row) {
  return DocRelationHelpers::creatDocRelationFromDocPreview(row);
}

std::shared_ptr<DocRelation> PXDData::updateUploadDownloadRecentPreviewAndRelation(
    const std::shared_ptr<DocRelation>& relation) {
  return DocRelationHelpers::updateUploadDownloadRecentPreviewAndRelation(relation);
}

void PXDData::updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                             const std::shared_ptr<DocRelation>& relation) {
  DocRelationHelpers::updateSpecialDocDataFromNewDic_withDocRelation(answer, relation);
}

std::shared_ptr<DocRelation> PXDData::getNewDocRelationWhenDownloadFromDic_oldDocRelation(
    const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation) {
  return DocRelationHelpers::getNewDocRelationWhenDownloadFromDic_oldDocRelation(entry, relation);
}

std::optional<std::string> PXDData::getFileTypeFromName(std::string_view name) {
  return DocRelationHelpers::getFileTypeFromName(name, sharedInstance()->fileTypeImage());
}

bool PXDData::isFileSupport(std::string_view name) { return getFileTypeFromName(name).has_value(); }

std::optional<ns::Dictionary> PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(
    const std::string& docid, const std::optional<std::string>& requestFlag,
    const std::optional<std::string>& fileName) {
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(docid, requestFlag, fileName);
  auto built = request->sendRequestNativeSync();
  if (!built) return std::nullopt;
  built->setTimeoutInterval(7);
  // Waited for on the request's own session: bounded by the time-out on
  // the main thread.
  PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  const TransferAnswers::Reading reading = TransferAnswers::read(
      PXDTransferAnswers::table().row(TransferAnswers::kEntryMetadata), outcome,
      [&request, &requestFlag](const RequestOutcome& failed) {
        if (requestFlag != "InsertNewFile")
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  return reading.succeeded() ? reading.object : std::nullopt;
}

void PXDData::getSpecialFilesFromArray(const Records& items) {
  setPreviewArray(DocRelationHelpers::getSpecialFilesFromArray(items, fileTypeImage()));
}

void PXDData::getSpecialFilesFromArray(const std::vector<Records>& groups) {
  setPreviewArray(DocRelationHelpers::getSpecialFilesFromArray(groups, fileTypeImage()));
}

std::optional<std::string> PXDData::getLinkFromLink_withDicPort_withHttps(const std::optional<std::string>& link,
                                                                          const ns::Dictionary& hostInfo,
                                                                          const ns::Dictionary& config) {
  return DocRelationHelpers::getLinkFromLink_withDicPort_withHttps(*sharedInstance(), link, hostInfo, config);
}
