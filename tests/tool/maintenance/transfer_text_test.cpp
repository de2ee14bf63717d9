// What a transfer window takes from the live tables after its upload and
// the parameters its Download goes through, without a window.

#include "tool/maintenance/transfer_text.h"

#include <gtest/gtest.h>

#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/model/drive_model.h"

namespace tev::maintenance {
namespace {

using datafile::testing::DataFileTest;
using datafile::testing::u8;

struct ScopeCase {
  const char* name;
  TransferScope scope;
  bool params;
  bool tables;
  bool io;
};

const ScopeCase kScopes[] = {
    {"Whole", TransferScope::Whole, true, true, true},
    {"Params", TransferScope::Params, true, false, false},
    {"Tables", TransferScope::Tables, false, true, false},
    {"Io", TransferScope::Io, false, false, true},
};

class UploadedText : public DataFileTest, public ::testing::WithParamInterface<ScopeCase> {};

// Each window takes its own part of the drive into the viewer tables and
// shows that part, under the connected drive's name; the rest of the viewer
// tables stays as it was.
TEST_P(UploadedText, TakesAndShowsTheScopesPartUnderTheConnectedDrivesName) {
  const ScopeCase& c = GetParam();
  fillSample();
  viewer = datafile::ViewerTables{};  // nothing taken yet
  drive.portOpen = true;
  globals.csBaseString = "TEVJ6-0100-STD1-C";

  const std::string text = u8(uploadedText(context(), c.scope));

  EXPECT_NE(text.find("-- Tev09 series --"), std::string::npos) << text;
  EXPECT_EQ(text.find("{Parameter Data}") != std::string::npos, c.params) << text;
  EXPECT_EQ(text.find("{Operation Table Data}") != std::string::npos, c.tables) << text;
  EXPECT_EQ(text.find("{Physical - Logical I/O Assign (Bit IN)}") != std::string::npos, c.io) << text;

  EXPECT_EQ(viewer.udViewIdentity, datafile::driveIdentity(globals));
  const model::ParamValue* live = model->values.valueFor(50);
  ASSERT_NE(live, nullptr);
  const auto slot = static_cast<std::size_t>(live - model->values.udParamValues.data());
  EXPECT_EQ(viewer.udViewParamValues[slot].wValue == -123456, c.params);
  EXPECT_EQ(viewer.boViewTableLoaded[4] == model::kFlagOn, c.tables);
  EXPECT_EQ(viewer.ioLoaded.all(), c.io);
  EXPECT_EQ(viewer.io.hInBitCount == 12, c.io);
}

INSTANTIATE_TEST_SUITE_P(Scopes, UploadedText, ::testing::ValuesIn(kScopes),
                         [](const auto& info) { return std::string(info.param.name); });

// The restore goes through the working list in its order; a count beyond
// the list's slots or below zero takes what the slots hold, never more.
TEST_F(DataFileTest, TheRestoreTakesTheWorkingListInOrderWithinItsSlots) {
  model::ParamList& list = model->params;
  const std::vector<ListedParam> all = listedParams(list);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(list.wParamCount));
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].no, list.udParams[i].wNo);
    EXPECT_EQ(all[i].name, list.udParams[i].csName);
  }
  list.wParamCount = model::kDefSlots + 5;
  EXPECT_EQ(listedParams(list).size(), static_cast<std::size_t>(model::kDefSlots));
  list.wParamCount = -1;
  EXPECT_TRUE(listedParams(list).empty());
}

}  // namespace
}  // namespace tev::maintenance
