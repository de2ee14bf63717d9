// Alarm definitions, kinds and types, and the terminal's command list.
#include "tool/services/model/alarm_list.h"

#include <gtest/gtest.h>

namespace tev::model {
namespace {

// Loads small comma-separated texts into the alarm and command tables and looks the entries up
// again. Kinds and types are found by code and language column, alarm definitions by main and sub
// code, commands by position. A load gives 0 when it went through, even if single lines were
// rejected, and -1 when a number field cannot be read.
TEST(AlarmList, KindAndTypeTextsByLanguage) {
  AlarmList alarms;
  ASSERT_EQ(alarms.loadKindText("K1,重故障,Major,重故障C,重故障T\r\nK2,軽故障,Minor,轻,輕\r\n"), 0);
  ASSERT_EQ(alarms.loadTypeText("T1,リセット可,Resettable,可复位,可復位\r\n"), 0);
  EXPECT_EQ(alarms.csGetAlarmKindText("K1", 3), "重故障T");
  EXPECT_EQ(alarms.csGetAlarmKindText("K1", 1), "Major");
  // Column 7 does not exist, so the lookup falls back to column 1, the English text.
  EXPECT_EQ(alarms.csGetAlarmKindText("K1", 7), "Major");
  EXPECT_EQ(alarms.csGetAlarmKindText("k1", 1), "") << "case counts";
  EXPECT_EQ(alarms.csGetAlarmTypeText("T1", 2), "可复位");
  EXPECT_EQ(alarms.csGetAlarmTypeText("T9", 1), "");
}

TEST(AlarmList, DefinitionsByCode) {
  AlarmList alarms;
  ASSERT_EQ(alarms.loadAlarmText("# main,sub,...\r\n"
                                 "16,1,K1,T1,info,Overcurrent,Check wiring,Short circuit\r\n"
                                 "16,1,K2,T1,info,Second,x,y\r\n"
                                 "21,0,K2,T1,,Overload,Lower load,Too much load\r\n"),
            0);
  // Both lines for 16,1 are stored and counted; only the lookup settles on the first. The line
  // that starts with # is not counted.
  EXPECT_EQ(alarms.wAlarmCount, 3);
  AlarmDef first = alarms.udGetAlarmDef(16, 1);
  EXPECT_EQ(first.csName, "Overcurrent") << "the first of two equal codes";
  EXPECT_EQ(first.csMeasure, "Check wiring");
  EXPECT_EQ(first.csCause, "Short circuit");
  AlarmDef none = alarms.udGetAlarmDef(99, 9);
  EXPECT_EQ(none.hMain, 0);
  EXPECT_EQ(none.hSub, 0);
  EXPECT_TRUE(none.csName.empty());
}

TEST(AlarmList, BoundsAndFaults) {
  AlarmList alarms;
  std::string kinds;
  // Thirteen kinds and one short line give three rejections: one for the short line and two for
  // kinds that found no free slot, so the table holds 11.
  for (int i = 0; i < 13; ++i) kinds += "K" + std::to_string(i) + ",a,b,c,d\r\n";
  ASSERT_EQ(alarms.loadKindText(kinds + "short,line\r\n"), 0);
  EXPECT_EQ(alarms.wAlarmKindCount, kAlarmClassSlots);
  EXPECT_EQ(alarms.wRejectedEntries, 3);
  EXPECT_EQ(alarms.loadAlarmText("1,x,K,T,,n,m,c\r\n"), -1);
  EXPECT_EQ(alarms.loadAlarmText("1,2,K,T,,n,m\r\n3,4,K,T,,n,m,c\r\n"), 0) << "a short line is skipped";
  EXPECT_EQ(alarms.wAlarmCount, 1);
  // Slot 0 holds the 3,4 line, so neither the faulty line nor the short one took a slot.
  EXPECT_EQ(alarms.udAlarmDefs[0].hMain, 3);
  alarms.resetCounts();
  EXPECT_EQ(alarms.wAlarmKindCount, 0);
}

TEST(CommandList, IndexesFollowTheLines) {
  CommandList commands;
  // The comment line takes no index, so "RST" is command 0 and "@1" command 2. Quotes around a
  // code are removed, and \c in a memo stands for a comma, which would otherwise split the field.
  ASSERT_EQ(commands.loadCommandText("#c\r\n\"RST\",Reset,Resets the drive\r\nSVON,Servo on,\r\n@1,One,a\\cb\r\n"
                                     "@2,Two,\r\n@3,Three,\r\n"),
            0);
  ASSERT_EQ(commands.wCommandCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(commands.udCommands[i].wIndex, i);
  EXPECT_EQ(commands.udCommands[0].csCode, "RST");
  EXPECT_EQ(commands.udCommands[2].csMemo, "a,b");
}

}  // namespace
}  // namespace tev::model
