// Removes one tag from an entry: "/file" or "/dir" (the source) method
// "deletetag" on the file service with {"docid", "tag"}, the builder's 3
// seconds. Built here; the tags screen runs it and hands failures back to
// its check, whose texts name the entry by its kind word and name.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDDeleteDocumentTagRequest : public PXDBaseRequest {
 public:
  // Without a tag the request keeps none of the values.
  PXDDeleteDocumentTagRequest(std::optional<std::string> tag, std::string docid, std::string docName, std::string source,
                              std::string name);
  static std::shared_ptr<PXDDeleteDocumentTagRequest> initWithDeleteTag_WithDocid_updateToDocName_source_name(
      std::optional<std::string> tag, std::string docid, std::string docName, std::string source, std::string name) {
    return std::make_shared<PXDDeleteDocumentTagRequest>(std::move(tag), std::move(docid), std::move(docName),
                                                         std::move(source), std::move(name));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDeleteDocumentTagRequest"; }

  std::string docName() const;
  std::string docid() const;
  std::optional<std::string> tag() const;
  // "/file" or "/dir".
  std::string source() const;
  void setSource(std::string source);
  // The entry's kind word, looked up ("文件", "文件夹").
  std::string name() const;
  void setName(std::string name);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string docName_;
  std::string docid_;
  std::optional<std::string> tag_;
  std::string source_;
  std::string name_;
};
