// The parameter list: loading, the drive's records, the merge cases, lookups,
// the input check and the operation-table limits.
#include "tool/services/model/param_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tool/services/model/drive_model.h"

namespace tev::model {
namespace {

// Bit 0 decides whether a record is listed at all, and bit 1 whether its working entry is shown:
// with bit 1 clear the merge sets boHidden. A record with 0x2 is therefore dropped, although its
// public bit is set.
constexpr std::int16_t kAttrVisible = 0x3;  // present, public
constexpr std::int16_t kAttrHidden = 0x1;   // present, not public

class ParamListTest : public ::testing::Test {
 protected:
  DriveModel model;
  // These references point into model, so model has to stay declared above them: members are
  // initialised in the order of their declaration.
  ParamList& params = model.params;
  ValueTables& values = model.values;

  // The value table is indexed by parameter number, while working() below is indexed by position
  // in the merged list. After a merge of the drive's numbers 1 and 2, value(2) and working(1)
  // belong to the same parameter.
  ParamValue& value(std::int32_t no) { return values.udParamValues.at(static_cast<std::size_t>(no)); }
  const ParamDef& working(std::int32_t i) { return params.udParams.at(static_cast<std::size_t>(i)); }

  // A failed ASSERT leaves only this helper, so the calling test still runs on after a load that
  // went wrong.
  void loadFile(const char* text) { ASSERT_EQ(params.loadParamCsvText(text), 0); }
  // The leading true stores the record in the drive's own list, which reaches the working list
  // only with the next merge. The tests pass false instead to refresh an entry that is already in
  // the working list.
  void addDrive(std::int16_t no, const std::string& name, std::int32_t val, std::int16_t attr = kAttrVisible) {
    params.vStoreParamStartRec(true, no, attr, DATA_HEX4, val, name);
  }
  // boRange is 1 here, so the limits count. A test that wants an entry without a range clears the
  // flag in udPrmDefs after adding it and before the merge.
  ParamDef variant(std::int32_t no, const std::string& name, std::int32_t low, std::int32_t high, std::int32_t def) {
    ParamDef entry;
    entry.wNo = no;
    entry.csName = name;
    entry.wMin = low;
    entry.wMax = high;
    entry.wDefault = def;
    entry.boRange = 1;
    entry.csGraph = "速度";
    return entry;
  }
};

TEST_F(ParamListTest, DefinitionFileFillsFieldsInOrder) {
  // The comment line and the blank line give no entry, so four lines make two. The memo holds a
  // backslash followed by c, which the loader turns into a comma, because a plain comma would end
  // the field.
  loadFile("# comment\r\n\r\n1,Gain,\"Loop gain\",1/s,memo\\cwith comma,速度\r\n12,Speed,,rpm,,\r\n");
  ASSERT_EQ(params.wParamCsvCount, 2);
  const ParamDef& first = params.udParamCsv[0];
  EXPECT_EQ(first.wNo, 1);
  EXPECT_EQ(first.csName, "Gain");
  EXPECT_EQ(first.csAlias, "Loop gain");
  EXPECT_EQ(first.csUnit, "1/s");
  EXPECT_EQ(first.csMemo, "memo,with comma");
  EXPECT_EQ(first.csGraph, "速度");
}

TEST_F(ParamListTest, DefinitionFileFaultKeepsLinesBeforeIt) {
  EXPECT_EQ(params.loadParamCsvText("1,a,,,,\r\nx,b,,,,\r\n3,c,,,,\r\n"), -1);
  EXPECT_EQ(params.wParamCsvCount, 1);
  EXPECT_EQ(params.loadParamCsvText("1,a,,,,\r\n40000,b,,,,\r\n"), -1) << "outside 16 bits";
  // Numbers may be written in hexadecimal with the &H prefix, so &H10 gives 16, and blanks around
  // a number are ignored. The entries start at slot 0 again, so each load replaces the list of the
  // one before.
  EXPECT_EQ(params.loadParamCsvText("&H10,a,,,,\r\n 7.5 ,b,,,,\r\n"), 0);
  EXPECT_EQ(params.udParamCsv[0].wNo, 16);
  EXPECT_EQ(params.udParamCsv[1].wNo, 8) << "halves round to even";
}

TEST_F(ParamListTest, DefinitionFileRefusesShortLinesAndOverflow) {
  std::string text = "5,short,line\r\n";
  for (int i = 0; i < 140; ++i) text += std::to_string(i) + ",n,,,,\r\n";
  EXPECT_EQ(params.loadParamCsvText(text), 0);
  EXPECT_EQ(params.wParamCsvCount, kDefSlots);
  // A line with too few fields or one beyond the last slot is skipped and counted, and loading
  // still returns 0, unlike an unreadable number. The sum is one short line plus the part of the
  // 140 good lines that found no slot.
  EXPECT_EQ(params.wRejectedEntries, 1 + 140 - kDefSlots);
}

// The drive list, completed from the definition file.
TEST_F(ParamListTest, MergeDriveCompletedFromFile) {
  loadFile("1,FileName1,Alias1,rpm,Memo1,速度\r\n");
  addDrive(1, "DriveName1", 100);
  addDrive(2, "DriveName2", 200, kAttrHidden);
  addDrive(3, "Ignored", 300, 0x2);  // attribute bit 0 clear
  ASSERT_EQ(params.wDriveParamCount, 2);

  EXPECT_EQ(params.vMergeParamList(), ParamMergeCase::DriveWithFile);
  ASSERT_EQ(params.wParamCount, 2);
  // The drive's own name stays because it was not cut. The file adds only what a drive record does
  // not carry: alias, unit, memo and graph category.
  EXPECT_EQ(working(0).csName, "DriveName1");
  EXPECT_EQ(working(0).csAlias, "Alias1");
  EXPECT_EQ(working(0).csUnit, "rpm");
  EXPECT_EQ(working(0).csMemo, "Memo1");
  EXPECT_EQ(working(0).csGraph, "速度");
  EXPECT_EQ(working(0).boHidden, kFlagOff);

  // A drive parameter without a line in the file.
  EXPECT_EQ(working(1).csName, "DriveName2");
  EXPECT_EQ(working(1).boHidden, kFlagOn);
  EXPECT_EQ(working(1).csMemo, "");
  EXPECT_EQ(working(1).csGraph, "");
  EXPECT_EQ(value(2).wValue, 200);
  EXPECT_EQ(value(2).wDataExp, DATA_HEX4);
  // The merge with a definition file marks the value as loaded even for number 2, which has no
  // line in that file. MergeDriveAlone shows that the mark stays off when there is no file.
  EXPECT_EQ(value(2).boLoaded, kFlagOn);
  EXPECT_EQ(value(1).boLoaded, kFlagOn);
}

// The drive list alone.
TEST_F(ParamListTest, MergeDriveAlone) {
  addDrive(7, "Seven", 70);
  EXPECT_EQ(params.vMergeParamList(), ParamMergeCase::DriveAlone);
  ASSERT_EQ(params.wParamCount, 1);
  EXPECT_EQ(working(0).csName, "Seven");
  EXPECT_EQ(value(7).wValue, 70);
  EXPECT_EQ(value(7).boLoaded, kFlagOff);
}

// The drive's names arrive cut at their 12-byte field (in the ANSI code
// page); the working list names such a parameter whole from the file, in the
// merge and in a refresh record.
TEST_F(ParamListTest, NamesTheDriveCutAreWholeFromTheDefinitionFile) {
  // "Servo respon" fills the 12 bytes, so it counts as cut. "Gain switch" has 11, and the file's
  // name goes on with a blank, the byte that was trimmed. サーボ応答性 is six characters of two bytes
  // each, again 12. Names of 10 bytes or fewer stay as the drive gave them, even where the file's
  // name begins with them.
  const struct {
    const char* what;
    std::int16_t no;
    const char* drive;
    const char* file;
    const char* shown;
  } cases[] = {
      {"the field is full", 1, "Servo respon", "Servo response", "Servo response"},
      {"the field's trailing blank was trimmed", 2, "Gain switch", "Gain switch mode", "Gain switch mode"},
      {"a full field, the file's name in another language", 3, "Velocity loo", "速度ループゲイン", "速度ループゲイン"},
      {"a shorter name the drive gave otherwise stays", 4, "Renamed", "Notch filter 1 Q", "Renamed"},
      {"not cut", 5, "Jog speed", "Jog speed", "Jog speed"},
      {"twelve bytes of five characters in code page 932", 6, "サーボ応答性", "サーボ応答性の設定", "サーボ応答性の設定"},
      {"ten bytes: not cut", 7, "サーボ応答", "サーボ応答の設定", "サーボ応答"},
      {"a shorter name the file's name goes on from", 9, "Speed", "Speed limit of the motor", "Speed"},
      {"no line in the file", 8, "Velocity fee", nullptr, "Velocity fee"},
  };
  std::string file;
  for (const auto& c : cases) {
    if (c.file) file += std::to_string(c.no) + "," + c.file + ",,,,\r\n";
  }
  loadFile(file.c_str());
  for (const auto& c : cases) addDrive(c.no, c.drive, 0);
  params.vMergeParamList();
  ASSERT_EQ(params.wParamCount, static_cast<std::int32_t>(std::size(cases)));
  // The row index finds the working entry because the merge keeps the order of the drive's records
  // and does not sort by number: 9 stands ahead of 8 here.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(working(static_cast<std::int32_t>(i)).csName, cases[i].shown);
    // A refresh record brings the cut name again. Without the same completion as in the merge, it
    // would overwrite the whole name in the working list.
    params.vStoreParamStartRec(false, cases[i].no, kAttrVisible, DATA_DEC, 1, cases[i].drive);
    EXPECT_EQ(working(static_cast<std::int32_t>(i)).csName, cases[i].shown) << "after a refresh record";
  }
  EXPECT_EQ(params.parameterLabel(1), "#001  Servo response");
  // Monitors alike.
  MonitorList& monitors = model.monitors;
  ASSERT_EQ(monitors.loadMonitorCsvText("320,Status register 1,,,,\r\n"), 0);
  monitors.vStoreMonitorStartRec(true, 320, 0x3, DATA_HEX8, "Status regis");
  monitors.vMergeMonitorList();
  EXPECT_EQ(monitors.findMonitor(320)->csName, "Status register 1");
  monitors.vStoreMonitorStartRec(false, 320, 0x3, DATA_HEX8, "Status regis");
  EXPECT_EQ(monitors.findMonitor(320)->csName, "Status register 1");
}

// The variant list, completed from the definition file.
TEST_F(ParamListTest, MergeVariantCompletedFromFile) {
  loadFile("4,First,A1,u1,m1,電流指令\r\n4,Second,A2,u2,m2,速度\r\n");
  params.vAddPrmDef(variant(4, "VariantName", -10, 10, 5));
  params.vAddPrmDef(variant(9, "OnlyInVariant", 0, 1, 1));
  // This display format is set only to be replaced: the merge of a variant list puts DATA_DEC and
  // the variant's default into the value table.
  value(4).wDataExp = DATA_HEX8;

  EXPECT_EQ(params.vMergeParamList(), ParamMergeCase::VariantWithFile);
  ASSERT_EQ(params.wParamCount, 2);
  // Number 4 has two lines in the file, and the texts all come from the later one. The variant's
  // name gives way to the file's, whereas a drive's uncut name is kept in the drive merge.
  EXPECT_EQ(working(0).csName, "Second") << "the last file entry of the number wins";
  EXPECT_EQ(working(0).csAlias, "A2");
  EXPECT_EQ(working(0).csUnit, "u2");
  EXPECT_EQ(working(0).csMemo, "m2");
  EXPECT_EQ(working(0).csGraph, "速度") << "the graph category stays the variant's";
  EXPECT_EQ(working(0).wMin, -10);
  EXPECT_EQ(working(0).wDefault, 5);
  EXPECT_EQ(value(4).wValue, 5);
  EXPECT_EQ(value(4).wDataExp, DATA_DEC);
  EXPECT_EQ(working(1).csName, "OnlyInVariant");
}

// The definition file alone.
TEST_F(ParamListTest, MergeFileAlone) {
  loadFile("3,Three,,mm,,\r\n");
  // The 99 stands for a value left from earlier. A definition file has no values, so merging it
  // alone sets the value back to 0.
  value(3).wValue = 99;
  EXPECT_EQ(params.vMergeParamList(), ParamMergeCase::FileAlone);
  ASSERT_EQ(params.wParamCount, 1);
  EXPECT_EQ(working(0).csName, "Three");
  EXPECT_EQ(value(3).wValue, 0);
}

// No list to merge: nothing changes.
TEST_F(ParamListTest, MergeWithEveryListEmptyChangesNothing) {
  loadFile("3,Three,,mm,,\r\n");
  params.vMergeParamList();
  value(3).wValue = 42;
  // The count tells how much of a list is in use, so setting it to 0 empties the file list without
  // touching its slots.
  params.wParamCsvCount = 0;
  params.vAddPrmDef(variant(5, "Variant", 0, 1, 1));  // a variant list alone is not merged
  EXPECT_EQ(params.vMergeParamList(), ParamMergeCase::Nothing);
  EXPECT_EQ(params.wParamCount, 1);
  EXPECT_EQ(working(0).csName, "Three");
  EXPECT_EQ(value(3).wValue, 42);
}

// A drive record carries neither a default nor a range kind. The merge leaves these fields of the
// slot as they were, so what stood in slot 0 beforehand shows up in the merged entry.
TEST_F(ParamListTest, MergeWritesOnlyTheNamedFields) {
  params.udParams[0].wDefault = 77;
  params.udParams[0].boRange = kFlagOn;
  addDrive(1, "One", 1);
  params.vMergeParamList();
  EXPECT_EQ(working(0).wDefault, 77);
  EXPECT_EQ(working(0).boRange, kFlagOn);
}

TEST_F(ParamListTest, DriveNumbersOutsideTheValueTableKeepTheirDefinitions) {
  loadFile("500,Far,,,,\r\n");
  addDrive(500, "Far", 5);
  addDrive(-3, "Negative", 6);
  // Both values are dropped and counted as soon as the records arrive, before any merge. The
  // definitions are stored all the same, which is why the working list still gets two entries.
  EXPECT_EQ(values.wDroppedValues, 2);
  params.vMergeParamList();
  EXPECT_EQ(params.wParamCount, 2);
  EXPECT_EQ(params.parameterLabel(-3), "#-003  Negative");
}

TEST_F(ParamListTest, DriveListOverflowIsRefused) {
  for (int i = 0; i < kDefSlots + 5; ++i) addDrive(static_cast<std::int16_t>(i), "p", i);
  EXPECT_EQ(params.wDriveParamCount, kDefSlots);
  EXPECT_EQ(params.wRejectedEntries, 5);
}

TEST_F(ParamListTest, RefreshUpdatesTheWorkingEntry) {
  addDrive(1, "Old", 1);
  params.vMergeParamList();
  params.vStoreParamStartRec(false, 1, kAttrHidden, DATA_BIN8, 55, "New");
  EXPECT_EQ(working(0).csName, "New");
  EXPECT_EQ(working(0).boHidden, kFlagOn);
  EXPECT_EQ(value(1).wValue, 55);
  EXPECT_EQ(value(1).wDataExp, DATA_BIN8);
  // Number 2 is not in the working list, so the refresh is ignored as a whole and its 9 does not
  // reach the value table. A record stored with true would have written the value without such an
  // entry.
  params.vStoreParamStartRec(false, 2, kAttrVisible, DATA_DEC, 9, "Absent");
  EXPECT_EQ(value(2).wValue, 0);
}

TEST_F(ParamListTest, InformationRecordsSearchFromTheLastPosition) {
  for (std::int16_t no : {1, 2, 3}) addDrive(no, "p", 0);
  params.vMergeParamList();
  params.vResetParamInfoPos();
  params.vStoreParamInfoRec(2, kAttrVisible, DATA_HEX2, 1, -5, 5);
  // The position is one past the entry found: number 2 sits at index 1, which gives 2. The next
  // search begins at index 2, meets only number 3, goes round to index 0 for number 1 and leaves
  // the position at 1.
  EXPECT_EQ(params.wParamInfoPos, 2);
  EXPECT_EQ(working(1).boRange, kFlagOn);
  EXPECT_EQ(working(1).wMin, -5);
  EXPECT_EQ(value(2).wDataExp, DATA_HEX2);

  params.vStoreParamInfoRec(1, kAttrHidden, DATA_DEC, 1, 0, 9);  // found from the start again
  EXPECT_EQ(params.wParamInfoPos, 1);
  EXPECT_EQ(working(0).boHidden, kFlagOn);

  params.vStoreParamInfoRec(99, kAttrVisible, DATA_DEC, 1, 0, 9);  // not listed: nothing changes
  EXPECT_EQ(params.wParamInfoPos, 1);
}

// A merge after the information upload (the drive type's, the start of
// offline work) keeps the drive's limits, for the lists and the input check.
TEST_F(ParamListTest, AMergeAfterTheInformationKeepsTheDrivesLimits) {
  loadFile("1,One,,rpm,,\r\n2,Two,,,,\r\n");
  for (std::int16_t no : {1, 2, 3}) addDrive(no, "p", 0);
  params.vMergeParamList();
  params.vResetParamInfoPos();
  params.vStoreParamInfoRec(1, kAttrVisible, DATA_DEC, 1, 0, 10000);
  params.vStoreParamInfoRec(2, kAttrVisible, DATA_DEC, 1, -5, 30);
  params.vStoreParamInfoRec(3, kAttrVisible, DATA_DEC, 0, 10, 20);  // no limits
  // The second merge rebuilds the working list from the same drive list, whose start records have
  // no limits. Limits kept in the working entries alone would be lost here.
  params.vMergeParamList();
  EXPECT_EQ(working(0).wMin, 0);
  EXPECT_EQ(working(0).wMax, 10000);
  EXPECT_EQ(working(0).csUnit, "rpm") << "the texts still from the file";
  EXPECT_EQ(working(1).wMin, -5);
  EXPECT_EQ(working(1).wMax, 30);
  EXPECT_EQ(working(2).boRange, kFlagOff);
  EXPECT_EQ(working(2).wMin, 0);
  std::int32_t low = 0, high = 0;
  EXPECT_TRUE(params.boGetParamRange(1, low, high));
  EXPECT_EQ(high, 10000);
  // This local hides the fixture's value() for the rest of the test, so the value table cannot be
  // reached through the helper below this point.
  std::int32_t value = 0;
  // "20000" is no longer than 10000, so the length check lets it pass and the range check has to
  // refuse it. The result is then the previous value, 7.
  EXPECT_FALSE(params.boCheckParamInput(1, "20000", 7, value)) << "above the drive's limit";
  EXPECT_EQ(value, 7);
  // A new upload of the drive's list starts without limits until its information comes.
  params.vClearDriveParamList();
  addDrive(1, "p", 0);
  params.vMergeParamList();
  EXPECT_EQ(working(0).wMax, 0);
}

TEST_F(ParamListTest, RangeKindZeroMeansNoLimitsAndTheFullRangeText) {
  addDrive(1, "p", 0);
  params.vMergeParamList();
  // Range kind 0 makes the limits 10 and 20 meaningless, so they are stored as 0 and 0. The range
  // text then shows the whole 32-bit range instead of "0 to 0", which would read as a real limit.
  params.vStoreParamInfoRec(1, kAttrVisible, DATA_DEC, 0, 10, 20);
  EXPECT_EQ(working(0).boRange, kFlagOff);
  EXPECT_EQ(working(0).wMin, 0);
  EXPECT_EQ(working(0).wMax, 0);
  EXPECT_EQ(params.csGetParamRangeText(1), "Min:-2147483648  Max:2147483647");
  EXPECT_EQ(params.csGetParamRangeText(2), "");
}

TEST_F(ParamListTest, RangeLookups) {
  params.vAddPrmDef(variant(5, "five", 5, 5, 0));
  params.vAddPrmDef(variant(6, "six", 5, 5, 0));
  params.udPrmDefs[1].boRange = 0;
  params.vAddPrmDef(variant(7, "seven", -3, 8, 2));
  loadFile("5,five,,V,,\r\n");
  params.vMergeParamList();

  std::int32_t low = 1;
  std::int32_t high = 1;
  // Equal limits with the range flag set mean that any value is allowed, so 5 and 5 come back as
  // the 32-bit extremes. With the flag clear, number 6 returns false but still hands out its
  // stored limits.
  EXPECT_TRUE(params.boGetParamRange(5, low, high));
  EXPECT_EQ(low, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(high, std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(params.boGetParamRange(6, low, high));
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 5);
  low = high = 123;
  // False has two meanings: the entry has no range, or the number is not listed. Only in the
  // second case do the outputs keep what the caller put there.
  EXPECT_FALSE(params.boGetParamRange(8, low, high));
  EXPECT_EQ(low, 123) << "untouched for an unlisted number";
  EXPECT_EQ(params.csGetParamRangeText(7), "Min:-3  Max:8");
  EXPECT_EQ(params.csGetParamUnitText(5), "Unit:V");
  EXPECT_EQ(params.csGetParamUnitText(8), "");
  std::int32_t def = 0;
  EXPECT_TRUE(params.boGetParamDefault(7, def));
  EXPECT_EQ(def, 2);
  EXPECT_FALSE(params.boGetParamDefault(8, def));
}

TEST_F(ParamListTest, Labels) {
  loadFile("12,Name12,abc,,,\r\n7,Name7,,,,\r\n");
  params.vMergeParamList();
  // A label shows the alias if there is one and otherwise the name, after the number padded to
  // three digits.
  EXPECT_EQ(params.parameterLabel(12), "#012  abc");
  EXPECT_EQ(params.parameterLabel(7), "#007  Name7");
  EXPECT_EQ(params.parameterLabel(8), "");
}

TEST_F(ParamListTest, AnalogScaleKindFromGraphKeyword) {
  // The keywords are matched in Japanese only, so "speed" gives 0, as does an unlisted number.
  // 電流指令 and 電流二乗デューティ both begin with 電流 but give 3 and 9, so a match on that beginning would
  // confuse them.
  loadFile("1,a,,,,電流指令\r\n2,b,,,,トルク・推力指令\r\n3,c,,,,速度\r\n4,d,,,,電流二乗デューティ\r\n5,e,,,,speed\r\n");
  params.vMergeParamList();
  EXPECT_EQ(params.wGetAnalogScaleKind(1), 3);
  EXPECT_EQ(params.wGetAnalogScaleKind(2), 5);
  EXPECT_EQ(params.wGetAnalogScaleKind(3), 7);
  EXPECT_EQ(params.wGetAnalogScaleKind(4), 9);
  EXPECT_EQ(params.wGetAnalogScaleKind(5), 0);
  EXPECT_EQ(params.wGetAnalogScaleKind(6), 0);
}

class ParamInputTest : public ParamListTest {
 protected:
  void SetUp() override {
    params.vAddPrmDef(variant(20, "limited", 0, 100, 0));
    // Only number 20 has a line in the definition file, yet all of these are listed after the
    // merge, because the working list takes its entries from the variant list.
    for (std::int32_t no : {47, 57, 65, 110, 111, 112}) params.vAddPrmDef(variant(no, "t", 0, 1000, 0));
    loadFile("20,limited,,,,\r\n");  // a variant list is merged only with a definition file
    // The merge writes the defaults, here 0, into the value table. Tests that need values in #110
    // to #112 must therefore set them after this call.
    params.vMergeParamList();
  }
  struct Case {
    const char* name;
    std::int32_t no;
    const char* text;
    bool accepted;
    std::int32_t value;
  };
  void check(const Case& c) {
    // No case expects -999, so the check also shows that the output is written when the input is
    // refused.
    std::int32_t out = -999;
    EXPECT_EQ(params.boCheckParamInput(c.no, c.text, 4, out), c.accepted) << c.name;
    EXPECT_EQ(out, c.value) << c.name;
  }
};

TEST_F(ParamInputTest, LengthRangeAndRounding) {
  const Case cases[] = {
      {"in range", 20, "55", true, 55},
      {"longer than the limits", 20, "1000", false, 4},
      {"above the maximum", 20, "101", false, 4},
      {"below the minimum", 20, "-1", false, 4},
      {"blanks trimmed", 20, "  99 ", true, 99},
      {"half rounds to even", 20, "2.5", true, 2},
      {"leading number", 20, "7x", true, 7},
      {"no number reads 0", 20, "ab", true, 0},
      {"unlisted: limits 0", 30, "0", true, 0},
      {"unlisted: anything else", 30, "1", false, 4},
  };
  // Blanks are trimmed before the length is compared, so "  99 " passes against the three
  // characters of 100. "2.5" gives 2, where rounding halves up would give 3. An unlisted number
  // has the limits 0 and 0, so only 0 is accepted.
  for (const Case& c : cases) check(c);
}

TEST_F(ParamInputTest, OperationTableLimits) {
  value(112).wValue = 10;
  value(110).wValue = 0;
  // With #112 at 10 the highest value is 9. The input 15 is refused, but the result is the clamped
  // 9 and not the previous 4.
  check({"47 clamps to #112 - 1", 47, "15", false, 9});
  check({"57 within the limit", 57, "9", true, 9});
  value(110).wValue = 0x200;
  check({"bit 9 of #110 lifts the limit", 47, "15", true, 15});

  value(111).wValue = 3;
  // The limit from #111 works differently from that of #112: 5 is above 3, and the result goes
  // back to the previous value instead of down to 3.
  check({"65 above #111 takes the previous value", 65, "5", false, 4});
  check({"65 within #111", 65, "3", true, 3});
}

TEST_F(ParamListTest, TableLimitsWithUnlistedReferenceParameters) {
  params.vAddPrmDef(variant(48, "t", -100, 100, 0));
  params.vAddPrmDef(variant(60, "t", -100, 100, 0));
  loadFile("48,t,,,,\r\n");
  params.vMergeParamList();
  value(112).wValue = 50;  // not in the working list: counts as 0
  value(111).wValue = 50;
  std::int32_t v = 5;
  // #112 counts as 0, so the limit is 0 - 1 and the 5 becomes -1. For number 60, 5 is above a #111
  // of 0, which brings back the previous value 1. The return value tells whether the value was
  // changed.
  EXPECT_TRUE(params.boClampTableParam(48, v, 1));
  EXPECT_EQ(v, -1);
  v = 5;
  EXPECT_TRUE(params.boClampTableParam(60, v, 1));
  EXPECT_EQ(v, 1);
  v = 5;
  // Number 20 has no operation-table limit, so the value is left alone and the result is false.
  EXPECT_FALSE(params.boClampTableParam(20, v, 1));
  EXPECT_EQ(v, 5);
}

}  // namespace
}  // namespace tev::model
