// The simulated drive's data agrees with the sample data set: every family's
// parameter table of data/DRIVE_SET.md (number, name, range, default, which
// variants carry it) and its monitor list.
#include "tests/drivesim/drive_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace tev::drivesim {
namespace {

// One parameter row of the document; `in` holds the text that says which variants carry it.
struct DocRow {
  int no = 0;
  std::string name;
  std::int32_t min = 0, max = 0, def = 0;
  std::string in;
};

// Splits a table row into trimmed cells. The first character, the leading bar, is dropped, and a
// closing bar adds no empty cell: "| 4 | Gain |" gives "4" and "Gain". The line must not be empty,
// which the caller's prefix check ensures.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line.substr(1));
  for (std::string cell; std::getline(s, cell, '|');) {
    const auto b = cell.find_first_not_of(' ');
    const auto e = cell.find_last_not_of(' ');
    out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
  }
  return out;
}

// The "## J6" style sections of DRIVE_SET.md: family -> rows; and the monitor numbers.
void readDoc(std::map<std::string, std::vector<DocRow>>& params, std::vector<std::pair<int, std::string>>& monitors) {
  std::ifstream in(std::string(TEV_SAMPLE_DATA_DIR) + "/DRIVE_SET.md");
  // A fatal assertion only returns from this function, so the caller has to check what was read.
  ASSERT_TRUE(in) << "data/DRIVE_SET.md";
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) section = line.substr(3);
    // Keeps data rows only: the header starts with "| #", and a separator such as "|---|" lacks
    // the blank after the bar.
    if (line.rfind("| ", 0) != 0 || line.rfind("| #", 0) == 0) continue;
    const auto c = cells(line);
    if (section == "J6" || section == "L6" || section == "N6") {
      ASSERT_EQ(c.size(), 7u) << line;
      // The third cell, c[2], is not compared by these tests and is skipped.
      params[section].push_back({std::stoi(c[0]), c[1], std::stoi(c[3]), std::stoi(c[4]), std::stoi(c[5]), c[6]});
    } else if (section == "Monitors (all families)") {
      monitors.emplace_back(std::stoi(c[0]), c[1]);
    }
  }
}

TEST(DriveSetTest, EveryVariantCarriesTheParametersOfTheSampleDataSet) {
  std::map<std::string, std::vector<DocRow>> doc;
  std::vector<std::pair<int, std::string>> monitors;
  readDoc(doc, monitors);
  // Also stops the test when the document could not be opened, which leaves the map empty.
  ASSERT_EQ(doc.size(), 3u);
  std::vector<DriveModel> models;
  // The dereference needs each row's family to be a name that familyFromName accepts.
  for (const VariantRow& v : variantRows()) models.push_back({*familyFromName(v.family), v.variant});
  // N6 has no variant row, so its one model is added by hand.
  models.push_back({Family::N6, "STD1"});
  for (const DriveModel& model : models) {
    SCOPED_TRACE(std::string(familyName(model.family)) + "/" + model.variant);
    std::map<int, ParamDefinition> have;
    for (const ParamDefinition& p : paramsOf(model)) have[p.no] = p;
    std::size_t expected = 0;
    for (const DocRow& row : doc[familyName(model.family)]) {
      // Any other text in the column counts as not carried, and the parameter must then be absent
      // from the model.
      const bool carried = row.in == "all" || (row.in == "ML2 variant" && model.hasFlag("ml2")) ||
                           (row.in == "CC-Link variants" && model.hasFlag("cc"));
      ASSERT_EQ(have.count(row.no), carried ? 1u : 0u) << "#" << row.no;
      if (!carried) continue;
      ++expected;
      const ParamDefinition& p = have[row.no];
      const bool hidden = row.name.ends_with(" (not public)");
      EXPECT_EQ(p.hidden, hidden) << "#" << row.no;
      // The suffix " (not public)" is 13 characters long and is not part of the drive's own name.
      EXPECT_EQ(p.name, hidden ? row.name.substr(0, row.name.size() - 13) : row.name);
      EXPECT_EQ(p.min, row.min) << "#" << row.no;
      // The document lists the ordinary maximum, so the raised limit of these two parameters is
      // expected here instead.
      const bool raised = model.hasFlag("big") && (row.no == 40 || row.no == 41);
      EXPECT_EQ(p.max, raised ? 350 : row.max) << "#" << row.no;
      EXPECT_EQ(p.def, row.def) << "#" << row.no;
    }
    // The loop checks only documented numbers; the count catches a parameter the drive has but the
    // document lacks.
    EXPECT_EQ(have.size(), expected);
  }
  ASSERT_EQ(monitors.size(), monitorRows().size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    EXPECT_EQ(monitorRows()[i].no, monitors[i].first);
    // The document's side is a std::string, so this compares text and not pointers.
    EXPECT_EQ(monitorRows()[i].name, monitors[i].second);
  }
}

TEST(DriveSetTest, ModelsKnowTheirInterfaceAndFamilyNames) {
  struct Case {
    DriveModel model;
    Interface interface;
    bool known;
  };
  const Case cases[] = {
      {{Family::J6, "STD1"}, Interface::Pulse, true},     {{Family::J6, "ML2"}, Interface::Mechatrolink, true},
      {{Family::L6, "STD3"}, Interface::CcLink, true},    {{Family::L6, "PDP1"}, Interface::Profibus, true},
      {{Family::N6, "STD1"}, Interface::Pulse, true},     {{Family::N6, "ML2"}, Interface::Pulse, false},
      {{Family::J6, "PDP1"}, Interface::Profibus, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(familyName(c.model.family)) + "/" + c.model.variant);
    EXPECT_EQ(c.model.known(), c.known);
    // J6/PDP1 gets Profibus from its name although no row knows it, so the interface is compared
    // for known models only.
    if (c.known) {
      EXPECT_EQ(c.model.interface(), c.interface);
    }
  }
  EXPECT_EQ(familyFromName("l6"), Family::L6);
  EXPECT_FALSE(familyFromName("K6"));
  ASSERT_NE(findAlarm(41, 0), nullptr);
  EXPECT_STREQ(findAlarm(41, 0)->kind, "K1");
  // The main code alone is not enough; the sub code has to match too.
  EXPECT_EQ(findAlarm(41, 1), nullptr);
}

}  // namespace
}  // namespace tev::drivesim
