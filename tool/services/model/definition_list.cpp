/*
 * Handles the fixed-size parameter and monitor lists: it fills them from definition text or entry
 * by entry from a drive, and builds the working list from both sources. mergeDriveList follows the
 * drive's list and adds texts from the file entry with the same number, while mergeFileList works
 * from the file alone and sets the values to 0. Values live apart from the lists in ValueTables
 * and are reached by number. The caller owns the arrays and counts; entries at or beyond a count
 * are leftovers.
 */
#include "tool/services/model/definition_list.h"

#include "platform/codepage/code_page.h"
#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"

namespace tev::model {
namespace {

// Fields a line of a parameter or monitor definition file must have: number,
// name, alias, unit, memo and graph category.
constexpr std::size_t kDefinitionFields = 6;

}  // namespace

// A negative `from` starts at 0. When a number occurs twice the first entry wins, and a search
// from the found index + 1 gives the next one.
std::int32_t findDefIndex(const DefArray& list, std::int32_t count, std::int32_t no, std::int32_t from) {
  for (std::int32_t i = from < 0 ? 0 : from; i < count && i < kDefSlots; ++i) {
    if (list[static_cast<std::size_t>(i)].wNo == no) return i;
  }
  return -1;
}

// The pointer leads into `list` itself, so it shows other data once that slot is filled again.
const ParamDef* findDef(const DefArray& list, std::int32_t count, std::int32_t no) {
  std::int32_t i = findDefIndex(list, count, no);
  return i < 0 ? nullptr : &list[static_cast<std::size_t>(i)];
}

// The slot comes back with whatever it held before, so the caller has to set each field it relies
// on. A full list raises `rejected` and leaves the count alone.
ParamDef* nextDefSlot(DefArray& list, std::int32_t& count, std::int32_t& rejected) {
  if (count < 0) count = 0;
  if (count >= kDefSlots) {
    ++rejected;
    return nullptr;
  }
  return &list[static_cast<std::size_t>(count++)];
}

std::int32_t loadDefinitionText(std::string_view text, DefArray& list, std::int32_t& count, std::int32_t& rejected) {
  count = 0;
  return walkDefinitionRows(text, kDefinitionFields, rejected, [&](const Fields& fields) {
    auto no = fieldToInt16(fields[0]);
    // Checked before a slot is taken, so a row with a bad number leaves the list and its count
    // unchanged.
    if (!no) return RowOutcome::Fault;
    if (count >= kDefSlots) return RowOutcome::Refused;
    ParamDef& slot = list[static_cast<std::size_t>(count++)];
    // Only the six fields of the file are written; boHidden, wMin and wMax keep what the slot
    // held.
    slot.wNo = *no;
    slot.csName = cleanField(fields[1]);
    slot.csAlias = cleanField(fields[2]);
    slot.csUnit = cleanField(fields[3]);
    slot.csMemo = cleanField(fields[4]);
    slot.csGraph = cleanField(fields[5]);
    return RowOutcome::Stored;
  });
}

// Picks the file's name when the drive's looks like the same name cut to its fixed-size field, and
// keeps the drive's name otherwise. Without a file entry, or with an empty or equal file name,
// there is nothing to restore.
std::string wholeDriveName(const std::string& driveName, const ParamDef* file) {
  if (file == nullptr || file->csName.empty() || file->csName == driveName) return driveName;
  // Lengths are compared in ANSI code page bytes because the field is limited in bytes: a Japanese
  // character takes three bytes in UTF-8 but usually two in code page 932.
  const codepage::CodePage page = codepage::ansiCodePage();
  const std::string drive = codepage::encodeFromUtf8(page, driveName).bytes;
  // A full field: the name went on, in whatever language the file has. (A
  // longer name did not come through the field.)
  if (drive.size() == kDriveNameBytes) return file->csName;
  // The file's name cut at the field, its trailing blanks trimmed, is the drive's.
  const std::string whole = codepage::encodeFromUtf8(page, file->csName).bytes;
  // A file name that fits the field could not have been cut, so a difference is a real one. The
  // prefix test also guarantees that the substr below starts inside `whole`.
  if (whole.size() <= kDriveNameBytes || !whole.starts_with(drive)) return driveName;
  const auto rest = std::string_view(whole).substr(drive.size(), kDriveNameBytes - drive.size());
  // Taking a field of 8 bytes as an example, drive name "Torque" and file name "Torque  limit"
  // leave two blanks as the rest, so the file's name is used. With "Torque limit" the rest is "
  // l", and the drive's name stays.
  return rest.find_first_not_of(' ') == std::string_view::npos ? file->csName : driveName;
}

void appendFromDrive(DefArray& working, std::int32_t& workingCount, const ParamDef& d, const DefArray& file,
                     std::int32_t fileCount, GraphField graph) {
  if (workingCount < 0 || workingCount >= kDefSlots) return;
  ParamDef& w = working[static_cast<std::size_t>(workingCount++)];
  // Null either when no file is loaded or when the file lacks this number; keepTexts tells the two
  // apart. With no file at all the drive entry's own memo and graph are kept.
  const ParamDef* f = fileCount > 0 ? findDef(file, fileCount, d.wNo) : nullptr;
  const ParamDef& src = f ? *f : d;
  // A drive entry without a line in a loaded file gets no memo and no graph.
  const bool keepTexts = f != nullptr || fileCount <= 0;
  w.boHidden = d.boHidden;
  w.wNo = d.wNo;
  w.csName = wholeDriveName(d.csName, f);
  w.csAlias = src.csAlias;
  // The limits are the drive's: its parameter information gives them to its
  // list, and a definition file has none.
  w.wMin = d.wMin;
  w.wMax = d.wMax;
  w.csUnit = src.csUnit;
  w.csMemo = keepTexts ? src.csMemo : std::string();
  // Unless the graph is taken, csGraph keeps what the slot held before; appendFromFile and
  // appendDriveEntry do the same.
  if (graph == GraphField::Take) w.csGraph = keepTexts ? src.csGraph : std::string();
}

void appendFromFile(DefArray& working, std::int32_t& workingCount, const ParamDef& f, GraphField graph) {
  if (workingCount < 0 || workingCount >= kDefSlots) return;
  ParamDef& w = working[static_cast<std::size_t>(workingCount++)];
  w.boHidden = f.boHidden;
  w.wNo = f.wNo;
  w.csName = f.csName;
  w.csAlias = f.csAlias;
  w.wMin = f.wMin;
  w.wMax = f.wMax;
  w.csUnit = f.csUnit;
  w.csMemo = f.csMemo;
  if (graph == GraphField::Take) w.csGraph = f.csGraph;
}

bool appendDriveEntry(DefArray& list, std::int32_t& count, std::int32_t& rejected, ValueTables& values,
                      std::uint8_t boHidden, std::int32_t no, const std::string& name, std::int32_t value,
                      std::int32_t dataExp, GraphField graph) {
  // The slot is claimed before the value is stored, so an entry refused by a full list leaves the
  // drive value table untouched too.
  ParamDef* slot = nextDefSlot(list, count, rejected);
  if (!slot) return false;
  slot->boHidden = boHidden;
  slot->wNo = no;
  slot->csName = name;
  // Slots are reused between readings, so the fields the drive does not supply here are cleared to
  // remove texts and limits of an earlier entry.
  slot->csAlias.clear();
  slot->wMin = 0;
  slot->wMax = 0;
  slot->csUnit.clear();
  slot->csMemo.clear();
  if (graph == GraphField::Take) slot->csGraph.clear();
  // A number without a place in the value table still gets its list entry and returns true; only
  // the value is dropped.
  if (ParamValue* entry = values.driveValueFor(no)) {
    entry->wValue = value;
    entry->wDataExp = dataExp;
  }
  return true;
}

// The result has the order and the numbers of the drive's list; file entries that the drive does
// not have are left out. The value is copied right after its entry, by number and not by position.
void mergeDriveList(DefArray& working, std::int32_t& workingCount, const DefArray& drive, std::int32_t driveCount,
                    const DefArray& file, std::int32_t fileCount, ValueTables& values, GraphField graph,
                    bool markLoaded) {
  workingCount = 0;
  for (std::int32_t i = 0; i < driveCount && i < kDefSlots; ++i) {
    const ParamDef& d = drive[static_cast<std::size_t>(i)];
    appendFromDrive(working, workingCount, d, file, fileCount, graph);
    copyDriveValue(values, d.wNo, markLoaded);
  }
}

void mergeFileList(DefArray& working, std::int32_t& workingCount, const DefArray& file, std::int32_t fileCount,
                   ValueTables& values, GraphField graph) {
  workingCount = 0;
  for (std::int32_t i = 0; i < fileCount && i < kDefSlots; ++i) {
    const ParamDef& f = file[static_cast<std::size_t>(i)];
    appendFromFile(working, workingCount, f, graph);
    // Without a drive there are no values to copy, so each number starts at 0 in decimal form.
    setValue(values, f.wNo, 0);
  }
}

void copyDriveValue(ValueTables& values, std::int32_t no, bool markLoaded) {
  ParamValue* value = values.valueFor(no);
  // This test has to stay ahead of the next line, which indexes udDriveValues with `no` and makes
  // no range check of its own.
  if (!value) return;
  const ParamValue& drive = values.udDriveValues[static_cast<std::size_t>(no)];
  value->wValue = drive.wValue;
  value->wDataExp = drive.wDataExp;
  // The flag is only ever set here; with markLoaded false it keeps its earlier state and is not
  // cleared.
  if (markLoaded) value->boLoaded = kFlagOn;
}

// Does nothing for a number without a table entry, and leaves boLoaded as it is.
void setValue(ValueTables& values, std::int32_t no, std::int32_t v) {
  if (ParamValue* value = values.valueFor(no)) {
    value->wValue = v;
    value->wDataExp = DATA_DEC;
  }
}

}  // namespace tev::model
