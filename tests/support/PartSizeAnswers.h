// The part-size step answered in every form a server may give it, for each
// road that asks it (both generations' uploads and album backups): a
// "size" as a number or as its text, after a success code ("errcode" 0),
// or none, which names no minimum of the server's own; each road cuts the
// parts by it, never under the 4 MiB floor, and the file arrives whole.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

struct PartSizeAnswerRow {
  const char* name;
  TestCorvane::PartSizeAnswer form;
  // The server's own minimum, which its storage holds every part but the
  // last to.
  std::int64_t serverMinimum;
  // The parts of a file of kPartSizeAnswerFile bytes as the storage
  // receives them.
  std::vector<std::uint64_t> parts;
};

// The bytes of the file each row sends: more than one part of every size.
inline constexpr std::uint64_t kPartSizeAnswerFile = 10000000;
inline constexpr std::int64_t kFloorPartSize = 4194304;

// A row that names a size of its own comes before each that names none: a
// part size kept from the answer before would show.
inline const std::vector<PartSizeAnswerRow>& partSizeAnswers() {
  using Form = TestCorvane::PartSizeAnswer;
  const std::vector<std::uint64_t> floorParts{4194304, 4194304, 1611392};
  static const std::vector<PartSizeAnswerRow> rows{
      {"a number", Form::Number, 5242880, {5242880, 4757120}},
      {"a number as text", Form::Text, 5242880, {5242880, 4757120}},
      {"null", Form::NullSize, kFloorPartSize, floorParts},
      {"after a success code", Form::AfterSuccessCode, 6291456, {6291456, 3708544}},
      {"a success code alone", Form::SuccessCodeOnly, kFloorPartSize, floorParts},
      {"a number under the floor", Form::Number, 1048576, floorParts},
  };
  return rows;
}

}  // namespace corvane::test
