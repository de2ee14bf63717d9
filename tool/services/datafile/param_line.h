#pragma once
// The parameter line of the drive data text format, written and read.
//
//   columns 1-23   the name, cut or padded to 23 (23 "*" when masked); a
//                  name starting with "#" or "{" after a blank, so that the
//                  line is not taken for a comment or a section header
//   columns 24-26  " | "
//   column 27      "#"
//   columns 28-30  the number, right-aligned
//   column 31      "="
//   columns 32-43  the value text, right-aligned in 12 columns; the 16 and 32
//                  digits of the binary forms 2 and 3 widen the field and move
//                  the rest of the line to the right
//   then           10 blanks, the type tag (10 characters), 8 blanks, and the
//                  label ("#012  alias"; as many "*" as it has when masked)
// A display form outside 0..7 has no value text and no tag: "=" is followed
// by 8 blanks and the label.
//
// The reader finds the fields by the writer's marks: "#" in column 27, the
// number in columns 28-30, the first "=" from column 28 on, the value as the
// first word after it and the tag as the word after the value. A name or label
// holding "#" or "DATA_" therefore changes nothing, and files of the older
// layout (every value in 12 columns, binary forms cut to their last 12 digits)
// read the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tool/services/datafile/line_parse.h"
#include "tool/services/model/model_types.h"

namespace tev::datafile {

inline constexpr std::size_t kParamValueWidth = 12;

// The 10-character type tag of a display form, or "" for a form without one.
std::u16string_view typeTag(std::int32_t form);

// The value text of `value` in display form `form`: decimal (forms 0 and 7),
// 8, 16 or 32 binary digits (forms 1-3), 2, 4 or 8 hexadecimal digits (forms
// 4-6; a value wider than 2 or 4 digits gets the digits it needs, so that it
// reads back whole). Nothing for any other form.
std::optional<std::u16string> paramValueText(std::int32_t value, std::int32_t form);

// The label of an entry: "#", the number in three digits, two blanks, the alias
// or, when it is empty, the name.
std::u16string paramLabel(const model::ParamDef& def);

// Appends the parameter line of `def` with `value` in display form `form`.
void vAddParamLine(std::u16string& buffer, const model::ParamDef& def, std::int32_t value, std::int32_t form,
                   bool masked);

struct ParamLineData {
  std::int32_t no = 0;
  std::int32_t value = 0;
  std::int32_t form = model::DATA_DEC;
};

// The value of a value text under a type tag (upper-cased, trimmed). Skipped:
// a tag of no known form (a line cut inside its tag, say). Refused: a known
// tag without a value, a hexadecimal form whose text is not 1-8 hexadecimal
// digits (more than 8 is out of range), a "DATA_BIN8" text shorter than 8, a
// decimal text that is not a number as a whole or is outside 32 bits (the
// shared load reasons "not a number" and "out of range", named by the
// parameter in parseParamLine).
LineParse<ParamLineData> readParamValue(std::u16string_view tag, std::u16string_view valueText);

// One line of the parameter section. Skipped: a line without "=", or with
// nothing after it, or without a type tag after its value.
LineParse<ParamLineData> parseParamLine(std::u16string_view line);

}  // namespace tev::datafile
