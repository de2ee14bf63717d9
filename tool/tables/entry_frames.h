#pragma once
// vShowFrames of the operation-table entry editor as data: which
// parameter-0 frame fParam0(0..5) and parameter-1 frame fParam1(0..3) the
// entry shows, and the captions it sets on them, by operation code,
// sub-choice (direct/indirect, calculation type, command, command parameter
// 0, reference kinds) and the table format. Qt-free; the editor's window
// applies it to its controls.
//
// A code without a layout of its own (2, 6-15, 17-23, 25-29) hides every
// parameter frame: it carries no fields and its parameter words are written
// as zero, so a visible frame would show fields that are never written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"

namespace tev::tables {

// The parameter-0 frames fParam0(i).
enum class Param0Frame : std::int32_t {
  None = -1,
  Positioning = 0,
  Calculation = 1,
  Branch = 2,
  Command = 3,
  Dwell = 4,
  Homing = 5,
};

// The parameter-1 frames fParam1(i).
enum class Param1Frame : std::int32_t {
  None = -1,
  Value = 0,
  Reference = 1,
  ReferenceAndValue = 2,
  TwoReferences = 3,
};

// A caption vShowFrames sets: the label's name and index ("lblData", 0) and
// its text.
struct FrameCaption {
  std::string label;
  std::int32_t index = -1;
  std::string text;
  friend bool operator==(const FrameCaption&, const FrameCaption&) = default;
};

struct FrameChoice {
  Param0Frame p0 = Param0Frame::None;
  Param1Frame p1 = Param1Frame::None;
  // The frame of an area is left as it was (neither shown nor hidden): a
  // calculation type or command without a layout of its own.
  bool p0Unchanged = false;
  bool p1Unchanged = false;
  std::vector<FrameCaption> captions;
};

// The texts by number (csGetLangText for the window; tests pass their own).
using TextOf = std::function<std::string(std::int32_t id)>;

FrameChoice entryFrames(const model::DecodedTableEntry& entry, bool tableFormat, const TextOf& text);

}  // namespace tev::tables
