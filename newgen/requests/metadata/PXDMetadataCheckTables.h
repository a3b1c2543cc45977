// The response checks of the comment, tag, watermark, lock and message
// requests, as tables of differences on the engine's base mapping:
//
// - the common check, which the watermark configuration and the server time
//   requests carry unchanged and the message read and comment submission
//   requests vary (their own tables);
// - the comment listing's and the comment deletion's maps, which differ only
//   in their texts;
// - the checker family of the lock, watermark and tag requests: the unlock
//   checker is the reference, and the watermark settings, watermark check,
//   tag addition and lock information checkers differ from it.
#pragma once

#include <memory>
#include <string>

#include "common/errors/ErrorMapping.h"

class PXDMetadataCheckTables {
 public:
  // The common check: a transport failure in the one-second notice box, the
  // frozen-account codes as notices, the sharing and comment codes as fixed
  // alerts, "该文件或目录不存在" for a missing entry, and the sign-outs of the
  // address, resources, device and network clauses before their message.
  static std::shared_ptr<const ErrorTable> commonCheck();

  // The comment calls' map: the base mapping without the password notices,
  // with the document creator's frozen text "该文档已被冻结", and fixed alerts
  // for a refused right (403002), comments not enabled (403142, 403143) and
  // a missing document (404006), whatever the request is for.
  static ErrorTable commentCheck(std::string noRight, std::string notEnabled, std::string notEnabledWhenDeleting,
                                 std::string missingDocument);

  // 401033 counts only while a user is signed in, read before anything else:
  // signed out, it keeps the server's text, signs nobody out and shows
  // nothing; signed in, the clause signs out keeping the cache, then alerts
  // "管理员已禁止此类客户端登录".
  static ErrorTable withDisabledClientOnlyWhileSignedIn(const ErrorTable& table);

  // ---- the checker family of the lock, watermark and tag requests
  static std::shared_ptr<const ErrorTable> unlockChecker();
  // Sharing and comment codes as fixed alerts, a transport failure in the
  // one-second notice box; no 500001.
  static std::shared_ptr<const ErrorTable> setWaterMarkChecker();
  // Keeps the request on the live list; the missing-file notice only for the
  // flags "checkWaterMark" and "comment"; the wrong password takes the
  // general clause.
  static std::shared_ptr<const ErrorTable> checkWaterMarkChecker();
  // The tag name and tag-limit alerts. The dialogs the tags screen shows for
  // a missing entry, a refused right and a low classification, and the end
  // of the screen's run after every other clause, are the tag request's own.
  static std::shared_ptr<const ErrorTable> addDocumentTagsChecker();
  // The frozen-account codes as notices with the folder texts, the missing
  // file as an alert of the reason.
  static std::shared_ptr<const ErrorTable> fileLockerChecker();
};
