// The response checks of the old comment, lock, message, watermark and
// quota requests, as tables of differences on the old base mapping. All of
// them share its rows and handlers: a transport failure is a toast worded
// by the connection (a time-out over any), the sign-outs come before their
// message, and an answer whose JSON is an array fails its reading and takes
// the general alert. Each class's table adds only where it departs.
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

class KMMetadataCheckTables {
 public:
  // The lock information and the folder lock query: the password notices
  // told by the general alert, the frozen account and document as toasts in
  // the folder creation's words, a missing entry with the server's text
  // (nothing for a download or an open).
  static std::shared_ptr<const ErrorTable> lockerCheck();
  // The message list and the message read: the permission, comment and
  // link codes as fixed alerts, a missing entry "该文件或目录不存在"; the
  // frozen codes and 500001 take the default.
  static std::shared_ptr<const ErrorTable> messageCheck();
  // The comment calls, each in its own words ("加载失败，…", "发送失败，…",
  // "删除失败，…"); the submission tells 400002 as "评论即将支持表情，请期待~".
  static std::shared_ptr<const ErrorTable> commentListCheck();
  static std::shared_ptr<const ErrorTable> commentSubmitCheck();
  static std::shared_ptr<const ErrorTable> commentDeleteCheck();
  // The watermark check: a missing entry told only for the flags
  // "checkWaterMark" and "comment"; the check leaves the live list alone.
  static std::shared_ptr<const ErrorTable> watermarkCheck();
  // The quota: an expired session, a disabled or erased device, a bound
  // device, an address range and scarce resources are silent (no sign-out);
  // the wrong password, the password notices, the new-password rules and a
  // missing entry take the general alert; the check leaves the live list
  // alone.
  static std::shared_ptr<const ErrorTable> quotaCheck();
};
