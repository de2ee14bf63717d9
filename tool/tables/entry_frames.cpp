/*
 * Turns a decoded table entry into a FrameChoice: one parameter-0 frame, one parameter-1 frame and
 * the captions for their labels. The outer switch on wType picks the parameter-0 frame, and inner
 * tests on the entry's sub-choice fields pick the parameter-1 frame. FrameChoice starts with both
 * frames at None, so a branch that assigns nothing leaves that area hidden. No control is touched
 * here; applyFrames carries the result out, finding each label by the name and index recorded with
 * its caption.
 */
#include "tool/tables/entry_frames.h"

#include "tool/services/model/table_codec.h"

namespace tev::tables {
namespace {

constexpr std::int32_t kTextDirectAbsolute = 4122;
constexpr std::int32_t kTextDirectIncremental = 4127;
constexpr std::int32_t kTextParamNo = 4123;
constexpr std::int32_t kTextMonitorNo = 4124;
constexpr std::int32_t kTextDwell = 4128;
constexpr std::int32_t kTextValue = 4142;
constexpr std::int32_t kTextReference = 4143;
constexpr std::int32_t kTextBase = 4146;
constexpr std::int32_t kTextComparison = 4147;
constexpr std::int32_t kTextRefKind = 4151;
constexpr std::int32_t kTextCommandParam = 4149;
constexpr std::int32_t kTextDirectIndirect = 4119;
constexpr std::int32_t kTextCommand0Param = 4169;
constexpr std::int32_t kTextCommand1Value = 4170;

}  // namespace

FrameChoice entryFrames(const model::DecodedTableEntry& e, bool tableFormat, const TextOf& text) {
  FrameChoice f;
  // The label and index pair must match a row built by entryParamControls, since applyFrames skips
  // a caption whose label it can't find. Index -1 stands for a label without an index, such as
  // lblParam0.
  auto caption = [&](const char* label, std::int32_t index, std::string value) {
    f.captions.push_back({label, index, std::move(value)});
  };
  // ref(flag): the number caption of a parameter or a monitor reference.
  auto ref = [&](std::uint8_t monitor) { return text(monitor ? kTextMonitorNo : kTextParamNo); };
  // Serves the single-reference frame, whose labels carry index 0. The other reference frames use
  // index 1, or 2 and 3, so they set their captions themselves.
  auto oneReference = [&](std::string number) {
    f.p1 = Param1Frame::Reference;
    caption("lblNoType", 0, text(kTextRefKind));
    caption("lblNo", 0, std::move(number));
  };
  switch (e.wType) {
    case 0:
    case 1: break;
    // In table format homing shares the positioning frame. Either way p1 stays None, so no
    // parameter-1 frame shows.
    case model::kTypeHoming: f.p0 = tableFormat ? Param0Frame::Positioning : Param0Frame::Homing; break;
    case model::kTypeAbsolute:
    case model::kTypeIncremental:
      f.p0 = Param0Frame::Positioning;
      if (e.wDataType == 0) {
        f.p1 = Param1Frame::Value;
        caption("lblData", 0, text(e.wType == model::kTypeAbsolute ? kTextDirectAbsolute : kTextDirectIncremental));
      } else {
        oneReference(ref(e.boRefMon));
      }
      break;
    case model::kTypeDwell:
      f.p0 = Param0Frame::Dwell;
      caption("lblData", 2, text(kTextDwell));
      break;
    case model::kTypeSetParam:
      f.p0 = Param0Frame::Calculation;
      switch (e.wSetType) {
        case 0:
        case 2:
          f.p1 = Param1Frame::Value;
          caption("lblData", 0, text(kTextValue));
          break;
        case 1:
        case 3: oneReference(text(kTextReference) + ref(e.boRefMon)); break;
        case 4:
        case 5:
          f.p1 = Param1Frame::ReferenceAndValue;
          caption("lblData", 1, text(kTextValue));
          caption("lblNoType", 1, text(kTextRefKind));
          caption("lblNo", 1, text(kTextReference) + ref(e.boCmpRefMon));
          break;
        case 6:
          f.p1 = Param1Frame::TwoReferences;
          caption("lblNoType", 2, text(kTextRefKind) + "1");
          caption("lblNoType", 3, text(kTextRefKind) + "2");
          caption("lblNo", 2, text(kTextReference) + ref(e.boRef1Mon) + "1");
          caption("lblNo", 3, text(kTextReference) + ref(e.boRef2Mon) + "2");
          break;
        default:
          // An unlisted type, say 7, names the Value frame but marks it unchanged: applyFrames
          // then skips fParam1(0), which stays shown or hidden as it was, and hides fParam1(1) to
          // fParam1(3). No caption is added, so the labels keep their last text.
          f.p1 = Param1Frame::Value;
          f.p1Unchanged = true;
          break;
      }
      break;
    case model::kTypeCondJump:
      f.p0 = Param0Frame::Branch;
      f.p1 = Param1Frame::TwoReferences;
      caption("lblNoType", 2, text(kTextComparison) + text(kTextRefKind));
      caption("lblNoType", 3, text(kTextBase) + text(kTextRefKind));
      caption("lblNo", 2, text(kTextComparison) + ref(e.boRef1Mon));
      caption("lblNo", 3, text(kTextBase) + ref(e.boRef2Mon));
      break;
    case model::kTypeCommand:
      f.p0 = Param0Frame::Command;
      switch (e.wCode31) {
        case 0: caption("lblParam0", -1, text(kTextCommand0Param)); break;
        case 1:
          caption("lblParam0", -1, text(kTextDirectIndirect));
          // Only 1 selects a reference; any other wSel31 falls to the direct value.
          if (e.wSel31 == 1) {
            oneReference(ref(e.boRefMon));
          } else {
            f.p1 = Param1Frame::Value;
            caption("lblData", 0, text(kTextCommand1Value));
          }
          break;
        case 2: caption("lblParam0", -1, text(kTextCommandParam)); break;
        default:
          f.p1 = Param1Frame::Value;
          f.p1Unchanged = true;
          break;
      }
      break;
    default: break;  // no layout: both areas hidden
  }
  return f;
}

}  // namespace tev::tables
