// Adds tags to one entry for the tags screen, which runs one request per
// chosen entry: "/file" or "/dir" (the source) on the file service, method
// "addtags" with {"docid", "tags"} in a multi-entry run, else "addtag" with
// {"docid", "tag": the first tag}; the builder's 3 seconds. Built here; the
// screen runs it and hands failures back to its check on the main queue,
// which tells the user and then tells the screen (its delegate) whether the
// run goes on or ends.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/KMRequestExceptions.h"
#include "newgen/request/PXDBaseRequest.h"

class DocRelation;
struct ErrorTable;

// The object that runs a tag run entry by entry (the tags screen).
class KMAddTagsRequestDelegate {
 public:
  virtual ~KMAddTagsRequestDelegate() = default;
  // false: go on with the next entry; true: end the run.
  virtual void addTagsOneByOne(bool stop) = 0;
};

class PXDAddDocumentTagsRequest : public PXDBaseRequest {
 public:
  // Without tags the request keeps none of the values.
  PXDAddDocumentTagsRequest(std::optional<std::vector<std::string>> tags, std::shared_ptr<DocRelation> docRelation,
                            bool isMulti, std::string source, std::string name);
  static std::shared_ptr<PXDAddDocumentTagsRequest> initWithAddTagsArray_withDocRelation_isMulti_source_name(
      std::optional<std::vector<std::string>> tags, std::shared_ptr<DocRelation> docRelation, bool isMulti,
      std::string source, std::string name) {
    return std::make_shared<PXDAddDocumentTagsRequest>(std::move(tags), std::move(docRelation), isMulti,
                                                       std::move(source), std::move(name));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAddDocumentTagsRequest"; }

  bool isMulti() const;
  void setIsMulti(bool isMulti);
  std::shared_ptr<DocRelation> tempDocRelation() const;
  std::vector<std::string> tagsArr() const;
  // "/file" or "/dir".
  std::string source() const;
  void setSource(std::string source);
  // The entry's kind word, looked up ("文件", "文件夹").
  std::string name() const;
  void setName(std::string name);
  // Held strongly, as the screen is held while its requests run.
  std::shared_ptr<KMAddTagsRequestDelegate> addTagsFailedDelegate() const;
  void setAddTagsFailedDelegate(std::shared_ptr<KMAddTagsRequestDelegate> delegate);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Tells the failure, then the delegate: a failure of this one entry (gone,
  // no right, classified above the user) is an alert naming it in a
  // single-entry run; in a multi-entry run a dialog ("我知道了", "不再提示")
  // while the store's isAddDocumentTagsClickedNotice is set, whose answer
  // sets the flag and goes on, else nothing and the run goes on. The tag
  // limit goes on, a tag name with a forbidden character ends the run (both
  // tell nothing to a single-entry run's screen, which goes on itself); so
  // does a check that raises nothing in a multi-entry run. Every other
  // failure ends the run.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // Ends the run: addTagsOneByOne(true) on the delegate, queued on the main
  // queue (the delegate read when it runs); nothing without a delegate.
  void othersReasonAddFalied();

  // The family's tag-addition map, the entry's own failures told by the
  // request itself.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  void goOn();
  void tellTheDelegate(bool stop);
  void entryFailed(ErrorClass raised);

  mutable std::mutex fieldsMutex_;
  bool isMulti_ = false;
  std::shared_ptr<DocRelation> tempDocRelation_;
  std::vector<std::string> tagsArr_;
  std::string source_;
  std::string name_;
  std::shared_ptr<KMAddTagsRequestDelegate> addTagsFailedDelegate_;
};
