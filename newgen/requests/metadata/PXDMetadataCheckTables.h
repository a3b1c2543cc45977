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

  // ---- the lock, watermark and tag requests' own maps on the base mapping
  // The lock information's: a missing entry and a missing full-text search
  // as fixed notices whatever the request is for; the password notices told
  // by the general alert.
  static std::shared_ptr<const ErrorTable> lockInfoCheck();
  // The lock's: the lock information's, with 403002 in the words of a lock
  // or of a take-over (as a notice), 501002 as the alert "当前服务器不支持抢锁"
  // and 401001 while signed out told with the server's text.
  static std::shared_ptr<const ErrorTable> lockCheck(bool force);
  // The folder lock query's: the common check with the password notices and
  // 500001 raised, the sharing and comment codes left to the default, the
  // frozen codes in the folder creation's words, a transport failure as the
  // store's notice and a missing entry with the server's text (nothing for
  // an open or a download).
  static std::shared_ptr<const ErrorTable> folderLockerCheck();
  // The watermark settings read's: the sharing and comment codes as fixed
  // alerts (403002 "添加水印功能没有正常启用，请联系管理员"), 400003 and 501002
  // silent, the password notices and 500001 to the default, a transport
  // failure in the one-second notice box.
  static std::shared_ptr<const ErrorTable> getWaterMarkCheck();
  // The watermark switch's: the same codes as the settings read, but 403002
  // "加载失败，您的访问权限不足" and 400003 and 501002 as the base says; 401033
  // only while signed in.
  static std::shared_ptr<const ErrorTable> enableWaterMarkCheck();
  // The tag deletion's: 403002, 403065 and 404006 as alerts naming the entry
  // (its kind word and name, the arguments "name" and "docName"), 500011 as
  // a notice, the password notices to the default.
  static std::shared_ptr<const ErrorTable> deleteTagCheck();
  // The tag suggestion's: 500011 as a notice, the password notices to the
  // default.
  static std::shared_ptr<const ErrorTable> tagSuggestCheck();
};
