// The mapping tables of the new generation's base request class: the base
// mapping every response checker repeats, and its three variants. A request
// class's own table starts from base() and changes only its own rows.
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

class ErrorTables {
 public:
  // sendSynchronousRequest: of the base class, and the frame of every
  // request class's checkDataException:withResponse:withError:.
  static std::shared_ptr<const ErrorTable> base();
  // checkDataBaseException:withResponse:withError: (runs of -999).
  static std::shared_ptr<const ErrorTable> baseCheck();
  // The server probe's checkDataException:withResponse:withError:.
  static std::shared_ptr<const ErrorTable> probe();
  // checkDataUploadException:withError:.
  static std::shared_ptr<const ErrorTable> upload();

  // Rows and reactions the tables share, for request classes' own tables.
  static ErrcodeRow row(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message = TextSpec::serverMessage());
  static ReactionRow alert(ErrorClass caught, TextSpec message = TextSpec::reason(), std::string title = "提示",
                           std::string button = "好");
  static ReactionRow notice(ErrorClass caught, TextSpec message = TextSpec::reason());
  static ReactionRow nothing(ErrorClass caught);
  // The three password notices: "登录失败", "否" and "是", which opens the
  // change-password screen.
  static ReactionRow passwordOffer(ErrorClass caught, std::string message);
};
