// The old lists' download steps over the old store: the record's copy, the
// metadata and the permission asked for a file, the refusal text, the
// cellular prompt's state and the "提示" alerts of a download.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/SingleAlertView.h"
#include "common/browser/DownloadBatch.h"
#include "platform/foundation/Value.h"

class DocRelation;

namespace kmdownloadsteps {

inline constexpr const char* kSingleFlag = "download";
inline constexpr const char* kBatchFlag = "mutilDownload";

std::string localized(const std::string& key);
std::optional<std::string> textOf(const ns::Value& value);
// "提示" with the message and the buttons, built and then shown in two
// main-queue steps. `replaced` runs instead of the block when a later alert
// takes this one's place unanswered.
void showAlert(const std::string& message, const std::string& cancel, std::optional<std::string> other,
               SingleAlertViewCore::Block block, std::function<void()> replaced = nullptr);
browser::DownloadCopy copyOf(const std::shared_ptr<DocRelation>& entry);
// The metadata answer, nothing on a failure or an "errcode".
std::optional<ns::Dictionary> metadataOf(const std::shared_ptr<DocRelation>& entry, const char* flag);
// The download permission's "result"; nothing without a readable answer.
std::optional<std::int64_t> permissionOf(const std::shared_ptr<DocRelation>& entry, const char* flag);
void refreshFromMetadata(const std::shared_ptr<DocRelation>& entry, const ns::Dictionary& metadata);
std::string refusalText(const std::shared_ptr<DocRelation>& entry);
browser::CellularPromptState promptStateNow(int reachability);
std::int64_t unfinishedTransfers();

}  // namespace kmdownloadsteps
