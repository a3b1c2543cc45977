// The cloud delete of one entry of a list of hits (search, favourites), as
// the shared delete chain (common/browser/EntryDeleteChain.h) runs it: no
// overlay, shield or multi-select; no network is the alert "网络连接失败";
// a folder with locked content asks once more ("取消" / "确定"). On success
// the entry's record stays detached when something else needs it, else it
// goes, and the list drops the entry's row. Each generation supplies its
// store, its alerts and its requests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/BrowserEntries.h"
#include "common/browser/EntryDeleteChain.h"
#include "common/errors/ErrorMapping.h"
#include "common/request/AnsweredSuccess.h"
#include "platform/foundation/Dispatch.h"

class DocRelation;
class SingleAlertViewCore;
namespace cd {
class ManagedObjectContext;
}

namespace browser {

class OneEntryDeleteHost : public DeleteChainHost, public std::enable_shared_from_this<OneEntryDeleteHost> {
 public:
  // Runs on the main queue once the entry's record was settled and saved.
  using Deleted = std::function<void(const std::shared_ptr<DocRelation>&)>;

  explicit OneEntryDeleteHost(Deleted deleted) : deleted_(std::move(deleted)) {}
  // Starts the chain for the entry on the host (main queue).
  static void start(const std::shared_ptr<OneEntryDeleteHost>& host, const std::shared_ptr<DocRelation>& entry);

  // ---- what a generation supplies
  virtual std::string localized(const std::string& key) const = 0;
  virtual std::shared_ptr<SingleAlertViewCore> alerts() const = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() const = 0;

  std::vector<std::shared_ptr<DocRelation>> deletesHandleArr() const override { return pending_; }
  void setDeletesHandleArr(std::vector<std::shared_ptr<DocRelation>> entries) override {
    pending_ = std::move(entries);
  }
  void setIsDeleting(bool) override {}
  void resetDeleteNotices() override {}
  bool deleteStopped() const override { return false; }
  // Every locked folder is asked about: nothing is remembered.
  bool isDeleteSelectOptionBlock() const override { return false; }
  void setIsDeleteSelectOptionBlock(bool) override {}
  bool isDeleteContinueCurrentDeleteBlock() const override { return true; }
  void setIsDeleteContinueCurrentDeleteBlock(bool) override {}

  int reachability() const override;
  // A list of hits says it with an alert.
  void showNoNetworkToast() override;
  void raiseShield() override {}
  void dropShield() override {}
  void leaveMultiSelect() override {}
  void showDeleteOverlay() override {}
  void hideOverlay() override {}
  void refreshFromServer() override {}
  void askAboutLockedFolder(const std::shared_ptr<DocRelation>& folder,
                            std::function<void(bool ticked, bool proceed)> answer) override;

 protected:
  // After a successful delete (main queue): the record settled, the list
  // told, the chain answered.
  void deleteSucceeded(const std::shared_ptr<DocRelation>& entry, const DeleteAnswer& answered);
  // Sends a generation's delete request for the entry: a success is settled
  // on the main queue; a failure hands the request's examination to the
  // chain.
  template <class Request>
  void sendDeleteRequest(const std::shared_ptr<Request>& request, const std::shared_ptr<DocRelation>& entry,
                         DeleteAnswer answered) {
    request->setName(nameOf(entry));
    request->setIsMultiDeleteFlag(false);
    const std::optional<ns::URLRequest> built = request->getURLRequest();
    if (!built) {
      answered(false, [] { return ErrorDecision{}; });
      return;
    }
    auto self = shared_from_this();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [self, request, built, entry, answered](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                ns::ErrorPtr error) {
          const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(RequestOutcome{data, response, error});
          if (judged.succeeded) {
            ns::DispatchQueue::main()->async([self, entry, answered] { self->deleteSucceeded(entry, answered); });
            return;
          }
          answered(false, [request, built, entry, told = judged.forCheck] {
            return request->sendSynchronousRequest_data_error_response_relation(*built, told.data, told.error,
                                                                                told.response, entry);
          });
        });
  }

 private:
  // "提示" with the message and the buttons, shown from the main queue.
  void alert(const std::string& message, const std::string& cancel, std::optional<std::string> other,
             std::function<void(std::int64_t)> tapped);

  Deleted deleted_;
  std::vector<std::shared_ptr<DocRelation>> pending_;
};

}  // namespace browser
