// Monitors and extended monitors: loading, sub-numbers, merges and labels.
#include "tool/services/model/monitor_list.h"

#include <gtest/gtest.h>

#include "tool/services/eval/script_eval.h"
#include "tool/services/model/drive_model.h"

namespace tev::model {
namespace {

// Follows monitors from their two sources, a file text and the drive's start records, through the
// merge into the working list and on to their labels. Extended monitors are a separate list that
// comes from a file alone. The monitor list also writes to the value table of the model that owns
// it, so the tests check values and the count of dropped writes beside the names. The last test
// joins parameters, monitors and extended monitors behind the shared label functions and the
// evaluation of a formula.
class MonitorListTest : public ::testing::Test {
 protected:
  DriveModel model;
  // Bound to a part of model, so it must be declared after it.
  MonitorList& monitors = model.monitors;
  // at() throws for a number the value table has no place for, so this is for monitors low enough
  // to have a value.
  ParamValue& value(std::int32_t no) { return model.values.udParamValues.at(static_cast<std::size_t>(no)); }
};

TEST_F(MonitorListTest, ExtendedMonitorFieldsAndSubNumbers) {
  ASSERT_EQ(monitors.loadExtMonitorCsvText("1003,\"Load o12 ratio\",\"#12*2\",#12/3,%,\"%\",memo\r\n"
                                           "1005,Torque,#5,#5,Nm,N,\r\n"),
            0);
  ASSERT_EQ(monitors.wExtMonitorCount, 2);
  const ExtMonitorDef& first = monitors.udExtMonitors[0];
  EXPECT_EQ(first.csName, "Load o12 ratio");
  // The "o12" in the name gives the sub-number and takes precedence over the number modulo 1000,
  // which would be 3.
  EXPECT_EQ(first.wSubNo, 12);
  EXPECT_EQ(first.csFormula, "\"#12*2\"") << "formulas keep their quotes";
  EXPECT_EQ(first.csFormula2, "#12/3");
  EXPECT_EQ(first.csUnit2, "%");
  EXPECT_EQ(monitors.udExtMonitors[1].wSubNo, 5) << "1005 modulo 1000";
  EXPECT_EQ(monitors.wFindExtMonitor(1005), 1);
  EXPECT_EQ(monitors.wFindExtMonitor(1004), -1);
}

TEST_F(MonitorListTest, ExtendedMonitorLabelsFollowTheDriveKind) {
  ASSERT_EQ(monitors.loadExtMonitorCsvText("1003,abc,#1,#2,rpm,mm/s,\r\n"), 0);
  // Drive kind 0 shows the first unit and kind 1 the second.
  EXPECT_EQ(monitors.monitorLabel(1003, 0), "#1003 abc(rpm)");
  EXPECT_EQ(monitors.monitorLabel(1003, 1), "#1003 abc(mm/s)");
  // An unknown number in the extended range gives dashes, while an unknown ordinary monitor gives
  // an empty label.
  EXPECT_EQ(monitors.monitorLabel(2000, 0), "---");
  EXPECT_EQ(monitors.monitorLabel(500, 0), "");
}

TEST_F(MonitorListTest, ExtendedMonitorListIsBounded) {
  std::string text = "1000,short,line\r\n";
  for (int i = 0; i < kExtMonitorSlots + 2; ++i) text += std::to_string(1000 + i) + ",m,#1,#1,u,u,\r\n";
  EXPECT_EQ(monitors.loadExtMonitorCsvText(text), 0);
  EXPECT_EQ(monitors.wExtMonitorCount, kExtMonitorSlots);
  // One rejection is the short line, and two are the lines beyond the last slot. The load as a
  // whole still succeeds.
  EXPECT_EQ(monitors.wRejectedEntries, 3);
  EXPECT_EQ(monitors.loadExtMonitorCsvText("x,m,#1,#1,u,u,\r\n"), -1);
}

TEST_F(MonitorListTest, MergeDriveListWithFile) {
  ASSERT_EQ(monitors.loadMonitorCsvText("300,FileName,Alias,rpm,Memo,速度\r\n"), 0);
  monitors.vStoreMonitorStartRec(true, 300, 0x1, DATA_HEX4, "DriveName");  // bit 1 clear: still visible
  monitors.vStoreMonitorStartRec(true, 301, 0x1, DATA_DEC, "OnlyDrive");
  // Bit 0 of the attribute is clear, so the drive's record is left out and the merged count stays
  // at 2.
  monitors.vStoreMonitorStartRec(true, 302, 0x0, DATA_DEC, "Ignored");
  // A leftover value that the merge has to clear, since it belongs to the state before the new
  // list.
  value(300).wValue = 77;
  EXPECT_EQ(monitors.vMergeMonitorList(), MonitorMergeCase::DriveWithFile);
  ASSERT_EQ(monitors.wMonitorCount, 2);
  // For a monitor in both sources the name comes from the drive and the alias from the file. The
  // label then prefers the alias.
  EXPECT_EQ(monitors.udMonitors[0].csName, "DriveName");
  EXPECT_EQ(monitors.udMonitors[0].csAlias, "Alias");
  EXPECT_EQ(monitors.udMonitors[0].boHidden, kFlagOff);
  EXPECT_EQ(monitors.udMonitors[1].csMemo, "");
  EXPECT_EQ(value(300).wValue, 0);
  EXPECT_EQ(value(300).wDataExp, DATA_HEX4);
  EXPECT_EQ(value(300).boLoaded, kFlagOff);
  EXPECT_EQ(monitors.monitorLabel(300, 0), "#300  Alias");
  EXPECT_EQ(monitors.monitorLabel(301, 0), "#301  OnlyDrive");
}

TEST_F(MonitorListTest, MergeCasesWithoutDriveList) {
  EXPECT_EQ(monitors.vMergeMonitorList(), MonitorMergeCase::Nothing);
  ASSERT_EQ(monitors.loadMonitorCsvText("310,Speed,,rpm,,\r\n"), 0);
  value(310).wValue = 5;
  EXPECT_EQ(monitors.vMergeMonitorList(), MonitorMergeCase::FileAlone);
  EXPECT_EQ(monitors.wMonitorCount, 1);
  EXPECT_EQ(value(310).wValue, 0);
  monitors.vStoreMonitorStartRec(true, 311, 0x3, DATA_DEC, "Drive");
  // Setting the count to 0 is enough to make the file list empty for the merge, which then works
  // from the drive's records alone.
  monitors.wMonitorCsvCount = 0;
  EXPECT_EQ(monitors.vMergeMonitorList(), MonitorMergeCase::DriveAlone);
  EXPECT_EQ(monitors.udMonitors[0].csName, "Drive");
}

TEST_F(MonitorListTest, MonitorAbove428KeepsItsDefinitionAndDropsItsValue) {
  monitors.vStoreMonitorStartRec(true, 500, 0x1, DATA_HEX8, "High");
  // Number 500 lies beyond the value table. The definition is stored all the same, and each later
  // write to its value, by the merge and by the refresh, adds one more to the count: 1, 2, 3.
  EXPECT_EQ(model.values.wDroppedValues, 1);
  monitors.vMergeMonitorList();
  EXPECT_EQ(monitors.monitorLabel(500, 0), "#500  High");
  EXPECT_EQ(model.values.wDroppedValues, 2) << "every dropped write counts";
  // With false as first argument the record changes the working list directly, so the new name
  // shows without another merge.
  monitors.vStoreMonitorStartRec(false, 500, 0x1, DATA_DEC, "Renamed");
  EXPECT_EQ(monitors.udMonitors[0].csName, "Renamed");
  EXPECT_EQ(model.values.wDroppedValues, 3);
}

TEST_F(MonitorListTest, RefreshRecordUpdatesTheWorkingMonitor) {
  ASSERT_EQ(monitors.loadMonitorCsvText("320,Status1,,,,\r\n"), 0);
  monitors.vMergeMonitorList();
  value(320).wValue = 9;
  monitors.vStoreMonitorStartRec(false, 320, 0x1, DATA_HEX8, "Status register 1");
  EXPECT_EQ(monitors.udMonitors[0].csName, "Status register 1");
  // A refresh clears the old value and takes over the new display form, just as a merge does.
  EXPECT_EQ(value(320).wValue, 0);
  EXPECT_EQ(value(320).wDataExp, DATA_HEX8);
}

TEST(DriveModelLabels, ParameterMonitorAndExtendedRanges) {
  DriveModel model;
  ASSERT_EQ(model.params.loadParamCsvText("12,Name,abc,,,\r\n"), 0);
  model.params.vMergeParamList();
  ASSERT_EQ(model.monitors.loadMonitorCsvText("305,Mon,,,,\r\n"), 0);
  model.monitors.vMergeMonitorList();
  ASSERT_EQ(model.monitors.loadExtMonitorCsvText("1003,Ext o5,#5*2,#5*3,rpm,mm/s,\r\n"), 0);

  // Both label functions accept numbers of any of the three ranges, and the number alone decides
  // which list is asked.
  EXPECT_EQ(csGetParamLabel(model, 12, 0), "#012  abc");
  EXPECT_EQ(csGetParamLabel(model, 305, 0), "#305  Mon");
  EXPECT_EQ(csGetMonitorLabel(model, 12, 0), "#012  abc");
  EXPECT_EQ(csGetParamLabel(model, 1003, 0), "#1003 Ext o5(rpm)");
  EXPECT_EQ(csGetMonitorLabel(model, 1003, 1), "#1003 Ext o5(mm/s)");

  vInstallExtMonitorLookup(model);
  std::string seen;
  services::setParamEvaluator([&seen](const std::string& expression, std::string& evaluated) {
    seen = expression;
    evaluated = expression;
    return services::EvalParamResult{2.5, false};
  });
  EXPECT_EQ(services::csEvalExtMonitor(1003, 1), "#1003(Ext o5)=2.5");
  // The sub-number 5, from "o5" in the name, is put in front as "#5*", followed by the second
  // formula "#5*3" because the drive kind is 1.
  EXPECT_EQ(seen, "#5*#5*3");
  EXPECT_EQ(services::csEvalExtMonitor(1004, 1), "#1004:Parameter not found.");
  // Evaluator and lookup are set outside the model and would outlive this test. The evaluator also
  // refers to the local string, so both are taken out here.
  services::setParamEvaluator({});
  services::setExtMonitorLookup({});
}

}  // namespace
}  // namespace tev::model
