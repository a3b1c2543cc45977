#include "common/request/ExtAppRun.h"

#include "common/helpers/ServerURLOpening.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "common/transfer/JudgedReading.h"

ns::Dictionary ExtAppRun::body() {
  return ns::Dictionary{{"apptype", ns::Value(std::int64_t{1})},
                        {"params", ns::Dictionary{{"grant_type", "client_credentials"}, {"scope", "api_h5login"}}}};
}

std::optional<std::string> ExtAppRun::urlOfAnswer(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
  if (!json || !json->isDictionary()) return std::nullopt;
  const ns::Value& value = (*json)["value"];
  if (!value.isDictionary()) return std::nullopt;
  const ns::Value& url = value["url"];
  if (!url.isString()) return std::nullopt;
  return url.string();
}

ns::URLSessionDataTaskPtr ExtAppRun::getExtAppInfoDataTask() const {
  std::lock_guard lock(taskMutex_);
  return task_;
}

void ExtAppRun::setGetExtAppInfoDataTask(ns::URLSessionDataTaskPtr task) {
  std::lock_guard lock(taskMutex_);
  task_ = std::move(task);
}

void ExtAppRun::cancel() {
  // Marked first: the cancelled run's completion may already be on its way.
  setIsCancelled(true);
  if (auto running = getExtAppInfoDataTask()) running->cancel();
}

BaseRequestCore::DataTaskCompletion ExtAppRun::runCompletion(std::shared_ptr<BaseRequestCore> request,
                                                             StoreGeneration generation,
                                                             const TransferAnswers::Row& row,
                                                             std::function<void()> finished) {
  // The request holds this object: the captured request keeps both alive.
  return [this, request = std::move(request), generation, row, finished = std::move(finished)](
             std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    // The answer is not logged: its address opens the outside application with the user's session.
    const RequestOutcome outcome{data, response, error};
    const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, [&](const RequestOutcome& failed) {
      if (!isCancelled()) request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
    });
    std::optional<std::string> url = reading.answered() ? urlOfAnswer(data) : std::nullopt;
    if (url) {
      openServerURL(*url, generation);
    } else if (!reading.checked && !isCancelled()) {
      // An answer that names no address opens nothing: the person is told.
      DataStoreCore& store = DataStoreCore::forGeneration(generation);
      store.createMyDefineViewWithTitle_image(store.answeredFailureText(), "哭脸");
    }
    if (finished) ns::DispatchQueue::main()->async(finished);
  };
}
