// The more menu's steps both browsers take alike with their own store,
// alerts and requests: the new-folder dialog, the late refusal of its name
// and the create request; the create right an upload needs; the access
// alerts of the camera and the photo library and the cover over a refused
// album.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/SingleAlertView.h"
#include "common/request/AnsweredSuccess.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/BuiltRequestSend.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Value.h"

namespace TransferAnswers {
struct Row;
}

namespace ui {
class AlertView;
class ImagePickerController;
class View;
}  // namespace ui

namespace browser {

// The generation's store (texts, toasts, the OEM configuration) and alerts.
struct MoreMenuParts {
  std::shared_ptr<DataStoreCore> store;
  std::shared_ptr<SingleAlertViewCore> alerts;

  std::string text(const std::string& key) const;
  void toast(const std::string& key, const char* face) const;
};

// Prepared now, shown by a second step on the main queue: the title and the
// buttons looked up, the message as given.
void showMoreMenuAlert(const MoreMenuParts& parts, const std::string& title,
                       const std::optional<std::string>& message, const std::string& cancel,
                       const std::optional<std::string>& other, SingleAlertViewCore::Block block);

// "新建文件夹" with a text field, "取消" and "新建"; `chosen` gets the answer.
void askNewFolderName(const MoreMenuParts& parts, SingleAlertViewCore::Block chosen);
// The dialog's answer: nothing for "取消"; a refused name's message (an
// alert or a toast) once the dialog has gone, 0.6 s later; otherwise
// `create` with the name as typed, as late.
void newFolderAnswered(const MoreMenuParts& parts, const std::shared_ptr<ui::AlertView>& alert, std::int64_t index,
                       std::size_t longestUnits, const char* tooLongKey,
                       std::function<void(const std::string&)> create);

// Sends a generation's create-folder request, read by its folder creation
// row: on success `created` runs on the main queue; a failure the request
// reports itself. The server keeps both when the name is taken.
template <class CreateFolderRequest>
void sendNewFolder(const std::shared_ptr<CreateFolderRequest>& request, const TransferAnswers::Row& row,
                   std::function<void()> created) {
  // The generation's table outlives every send.
  sendBuiltRequest(request, 0, std::nullopt, std::nullopt,
                   [request, judgeRow = &row, created = std::move(created)](RequestOutcome o) {
                     const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(*judgeRow, o);
                     if (judged.succeeded) {
                       ns::DispatchQueue::main()->async(created);
                       return;
                     }
                     request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                                        judged.forCheck.error);
                   });
}

// The upload right an answer the judge row did not tell gives: held for a
// "result" of 0, refused for any other number, none without a number.
std::optional<bool> uploadRightOf(const std::optional<ns::Value>& answer);
// What the upload right's answer allows: "result" 0; any other number is
// refused with "上传失败，您的访问权限不足"; no readable answer the check
// has told the user about itself.
bool uploadAllowed(const MoreMenuParts& parts, const std::optional<ns::Value>& answer);
// The create right (8) of the folder for an upload, waited for and read by
// the generation's upload right row.
template <class AuthorityCheckRequest>
bool mayUploadInto(const MoreMenuParts& parts, const std::optional<std::string>& folderID,
                   const TransferAnswers::Row& uploadRight) {
  constexpr std::int64_t kUploadPermission = 8;
  auto check = AuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(folderID, kUploadPermission,
                                                                                    std::string("upload"), nullptr);
  return uploadAllowed(parts, check->sendRequestNativeSyncResult(uploadRight));
}

void openSettingsWhenPossible();
// "无法打开相机" / "无法打开相册" with the edition's name: "去设置" opens the
// settings, "取消" runs onCancel (if any).
void showAccessAlert(const MoreMenuParts& parts, const std::string& title, const std::string& messageKey,
                     std::function<void()> onCancel);
// The camera's authorisation once its picker is up: refused, the access
// alert (prepared on the next turn of the main queue where alertLater),
// whose "取消" dismisses the picker; not asked yet, asked, and a refusal
// dismisses it.
void checkCameraAccess(const MoreMenuParts& parts, const std::shared_ptr<ui::ImagePickerController>& picker,
                       bool alertLater);
// Over a picker whose photo library is refused: its content stays covered
// below its top bar.
void coverRefusedAlbum(ui::View& pickerView);

}  // namespace browser
