// The frequency-response CSV file: the number texts in both directions, the
// writer against a golden file, round trips, the reader's rules (header
// lines, empty lines, short and long lines, encodings, too many points, a
// refused file saying why and leaving the buffer as it was), a failed write
// keeping the old file, and the save and open commands' naming, questions and
// messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/services/util/str_number.h"
#include "tool/tuning/fra_csv.h"
#include "tool/tuning/fra_file_commands.h"

namespace tev::tuning {
namespace {

using tev::testing::readFile;
using tev::testing::TempDir;

// Binary mode keeps the line ends as given on every platform. An existing file is replaced, and
// the stream closes on return, so the caller can read the file at once.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string header() {
  return std::string(kCsvHeader1) + "\r\n" + std::string(kCsvHeader2) + "\r\n";
}

// A point line of `n` fields: raw values from `i`, doubles i + 0.5 ...
std::string pointLine(int i, int fields = kCsvFields) {
  // For i = 0 the line begins 65536,1,2,3,4,.625,.75 and ends with 1.875: fields 2 to 5 are whole
  // numbers, and from the sixth on the value is i + f / 8. Eighths are exact in binary. The sixth
  // field, dF, is never 0 for i from 0 up, so no point made here ends a walk early. A smaller
  // field count gives a line that is cut short but otherwise valid.
  std::string line = std::to_string(65536 * (i + 1));
  for (int f = 1; f < fields; ++f) line += "," + (f < 5 ? std::to_string(i + f) : services::strDouble(i + f / 8.0));
  return line + "\r\n";
}

// The same count and seed give the same values, so a test can fill a second buffer as the picture
// of the first before a command ran. The fields are not consistent with each other: record 0 has
// the raw frequency 65536, which is 1.0, but dF 1.1. A reader that recomputed fields instead of
// reading them would therefore be noticed.
void fill(FraData& data, int points, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> real(-1e6, 1e6);
  std::uniform_int_distribution<std::int32_t> whole(INT32_MIN, INT32_MAX);
  // Powers from -12 to 17 on values up to a million reach both exponent forms as well as plain
  // decimals.
  std::uniform_int_distribution<int> scale(-12, 17);
  for (int i = 0; i < points; ++i) {
    FraRecord& r = data[i];
    r.wRawF = 65536 * (i + 1);
    r.wRawReRef = whole(random);
    r.wRawImRef = whole(random);
    r.wRawReTest = whole(random);
    r.wRawImTest = whole(random);
    // Stays above 0 for each point, because a dF of 0 ends the walk over the buffer.
    r.dF = (i + 1) * 1.1;
    for (double* d : {&r.dReRef, &r.dImRef, &r.dReTest, &r.dImTest, &r.dRefMag, &r.dRefPhase, &r.dTestMag,
                      &r.dTestPhase, &r.dMag, &r.dPhase}) {
      *d = real(random) * std::pow(10.0, scale(random));
    }
  }
  data.wFraCount = points;
}

// The same double to 15 significant digits.
bool same15(double a, double b) { return services::strDouble(a) == services::strDouble(b); }

TEST(FraCsvNumbers, DoublesAreWrittenAndReadAsTheDataFilesWriteThem) {
  struct Case {
    const char* name;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"whole", 1, "1"},
      {"half", 0.5, ".5"},
      {"negative below one", -0.25, "-.25"},
      {"small, exponent form", 0.00001, "1E-05"},
      {"1E-4 stays plain", 0.0001, ".0001"},
      {"large, exponent form", 1.5e15, "1.5E+15"},
      {"below 1E15 stays plain", 1e14, "100000000000000"},
      {"fraction", 123.456, "123.456"},
      {"17 digits cut to 15", 1.2345678901234567, "1.23456789012346"},
      {"17 digits rounded up", 9.9999999999999991, "10"},
      {"zero", 0, "0"},
      {"negative exponent form", -2.5e-7, "-2.5E-07"},
      {"three-digit exponent", 1e-300, "1E-300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services::strDouble(c.value), c.text) << c.name;
    const std::optional<double> back = csvNumber(c.text);
    ASSERT_TRUE(back) << c.name;
    // Compared as 15-digit texts, since digits cut by the writer cannot come back:
    // 1.2345678901234567 returns as 1.23456789012346.
    EXPECT_TRUE(same15(*back, c.value)) << c.name << ": " << *back;
  }
}

// The list includes texts that the C library's strtod would take, such as inf, nan and 0x10, and
// texts of which it would take just the beginning, such as 1e and 1.2.3. Blanks around a number
// and a leading plus are accepted.
TEST(FraCsvNumbers, FieldsThatAreNotNumbers) {
  for (const char* text : {"", "F", "Data", "1,2", "inf", "nan", "0x10", "1e", "--1", "1.2.3", "e5"}) {
    EXPECT_FALSE(csvNumber(text)) << text;
  }
  EXPECT_EQ(csvNumber(" +12 "), 12.0);
  EXPECT_EQ(csvNumber("-.5"), -0.5);
  EXPECT_EQ(csvNumber("2.5E+3"), 2500.0);
}

TEST(FraCsvFile, TheWriterMatchesTheGoldenFile) {
  FraData data;
  FraRecord& a = data[0];
  // The values stand in the order of the CSV columns: five raw integers, then the frequency and
  // the other ten doubles. The raw frequency 655360 is 10 * 65536 and matches the 10 in the sixth
  // place.
  a = {655360, 100, -200, 300, -400, 10, 0.5, -0.25, 0.00001, 1.5e15, 123.456, -90, 1, 0, -3.5, 180};
  FraRecord& b = data[1];
  // Holds both ends of the 32-bit range and doubles on each side of the change to exponent form:
  // .0001 stays plain, -0.00001 does not.
  b = {1310720, -1, 0, INT32_MAX, INT32_MIN, 20, 1.2345678901234567, 1e14, 0.0001, 0.000123, -0.00001, 2, 3, 4,
       -12.75, -179.5};
  // Record 2 has dF 0: the lines stop there, whatever follows.
  data[3].dF = 30;
  // The count takes in records 2 and 3, so it is the zero dF of record 2, not the count, that must
  // end the lines.
  data.wFraCount = 4;
  TempDir dir;
  ASSERT_EQ(SaveFile(data, dir / "two.csv"), 0);
  EXPECT_EQ(readFile(dir / "two.csv"), readFile(std::filesystem::path(TEV_GOLDEN_DIR) / "fra_two_points.csv"));
}

// Saving no points counts as a success, yet the reader refuses such a file because it holds no
// measured points.
TEST(FraCsvFile, AnEmptyBufferWritesTheHeaderLinesOnly) {
  FraData data;
  TempDir dir;
  ASSERT_EQ(SaveFile(data, dir / "empty.csv"), 0);
  EXPECT_EQ(readFile(dir / "empty.csv"), header());
}

TEST(FraCsvFile, FiveHundredPointsReadBackField_by_field) {
  FraData written;
  fill(written, 500, 7);
  TempDir dir;
  ASSERT_EQ(SaveFile(written, dir / "run.csv"), 0);
  FraData read;
  ASSERT_TRUE(boLoadFraCsv(read, dir / "run.csv"));
  ASSERT_EQ(read.wFraCount, 500);
  for (int i = 0; i < 500; ++i) {
    const FraRecord& w = written[i];
    const FraRecord& r = read[i];
    // The raw fields are written as whole numbers and must come back exactly, unlike the doubles
    // below.
    EXPECT_EQ(r.wRawF, w.wRawF);
    EXPECT_EQ(r.wRawReRef, w.wRawReRef);
    EXPECT_EQ(r.wRawImRef, w.wRawImRef);
    EXPECT_EQ(r.wRawReTest, w.wRawReTest);
    EXPECT_EQ(r.wRawImTest, w.wRawImTest);
    const double wd[] = {w.dF, w.dReRef, w.dImRef, w.dReTest, w.dImTest, w.dRefMag, w.dRefPhase, w.dTestMag,
                         w.dTestPhase, w.dMag, w.dPhase};
    const double rd[] = {r.dF, r.dReRef, r.dImRef, r.dReTest, r.dImTest, r.dRefMag, r.dRefPhase, r.dTestMag,
                         r.dTestPhase, r.dMag, r.dPhase};
    for (std::size_t f = 0; f < 11; ++f) {
      ASSERT_TRUE(same15(rd[f], wd[f])) << "record " << i << " field " << f + 6;
      // Rounding to 15 significant digits changes a value by at most 5 parts in 1e15, so 1e-14
      // leaves room for the conversion itself. The column number is f + 6 because five raw fields
      // come first and columns count from 1.
      EXPECT_LE(std::abs(rd[f] - wd[f]), 1e-14 * std::abs(wd[f])) << "record " << i << " field " << f + 6;
    }
  }
  // The record after the last point must have dF 0, or a walk would run on past the points that
  // were read.
  EXPECT_EQ(read[500].dF, 0.0);
}

TEST(FraCsvFile, AShorterFileAfterALongerSweepLeavesOnlyItsPoints) {
  TempDir dir;
  FraData file;
  fill(file, 300, 3);
  ASSERT_EQ(SaveFile(file, dir / "300.csv"), 0);
  FraData data;
  fill(data, 500, 4);
  ASSERT_TRUE(boLoadFraCsv(data, dir / "300.csv"));
  EXPECT_EQ(data.wFraCount, 300);
  // walkEnd gives the index of the first record with dF 0, whatever the count says. Without
  // clearing, the old points 300 to 499 would still be found here.
  EXPECT_EQ(data.walkEnd(0, kFraRecords), 300);
  for (int i = 300; i < kFraRecords; ++i) ASSERT_EQ(data[i].dF, 0.0) << i;
}

// The reader with the sample data set's texts in English, for its reasons.
class FraCsvReader : public services::TextTablesTest {
 protected:
  // The expected reasons are compared as whole texts, so the message table must be loaded and
  // language 1, English, chosen before the reader runs.
  void SetUp() override {
    TextTablesTest::SetUp();
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    services::wLoadMsgCsv(texts.msg);
    settings.wLanguage = 1;
  }
};

// Each file read into a buffer that holds 20 points: a file that reads
// replaces them, a refused one says why and leaves them.
TEST_F(FraCsvReader, RulesAsATable) {
  // The reason is the full message. Line numbers in it count the file's lines from 1, header lines
  // included, and the number in brackets after a field name is its column from 1. The column is
  // needed because names repeat: ReRef is column 2 as a raw value and column 7 as a converted one.
  struct Case {
    const char* name;
    std::string text;
    std::string reason;  // "" when the file reads
    int points;          // in the buffer afterwards
  };
  std::string thousand = header();
  for (int i = 0; i < kFraRecords; ++i) thousand += pointLine(i);
  // Each of the 1001 lines is a valid point, so their number alone can be the cause of the
  // refusal.
  const std::string tooMany = thousand + pointLine(kFraRecords);
  std::string cnd = "{Title}\r\n!Speed\r\n{Wave Set}\r\n CH1  | 300 | A   | 2    | T     | 1000.0     0.0\r\n";
  const Case cases[] = {
      {"two points", header() + pointLine(0) + pointLine(1), "", 2},
      {"empty", "", "The file is empty.", 20},
      {"blank lines only", "\r\n\r\n", "The file is empty.", 20},
      {"binary", tev::testing::pseudoRandomBytes(3000, 83), "Line 1: the line holds characters that are not text.", 20},
      {"a control character in a point line", header() + "1,2,3\x01,4\r\n", "Line 3: the line holds characters that are not text.",
       20},
      {"a two-line text CSV", "F,Mag\r\n1,2\r\n",
       "Line 1: the file does not begin with the header lines of a frequency response file.", 20},
      {"the first header line alone", std::string(kCsvHeader1) + "\r\n" + pointLine(0),
       "Line 2: the file does not begin with the header lines of a frequency response file.", 20},
      {"a condition file", cnd, "Line 1: the file does not begin with the header lines of a frequency response file.",
       20},
      {"the header lines alone", header(), "The file holds no measured points.", 20},
      {"truncated: 15 fields", header() + pointLine(0) + pointLine(1, 15), "Line 4: the line holds 15 of 16 fields.",
       20},
      {"17 fields (trailing comma) read the first 16",
       header() + pointLine(0).substr(0, pointLine(0).size() - 2) + ",\r\n", "", 1},
      {"a line whose first field is not a number is skipped",
       header() + "x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n" + pointLine(0), "", 1},
      {"empty lines are skipped", header() + "\r\n" + pointLine(0) + "\r\n\r\n" + pointLine(1), "", 2},
      {"a field that does not convert", header() + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x\r\n",
       "Line 3: Phase (16) is not a number.", 20},
      {"an integer field beyond 32 bits", header() + "1,2,3,4,2147483648,6,7,8,9,10,11,12,13,14,15,16\r\n",
       "Line 3: ImTest (5) is out of range.", 20},
      {"a 20-digit integer field", header() + "1,99999999999999999999,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n",
       "Line 3: ReRef (2) is out of range.", 20},
      {"a real field beyond a double", header() + "1,2,3,4,5,6,1E+999,8,9,10,11,12,13,14,15,16\r\n",
       "Line 3: ReRef (7) is out of range.", 20},
      {"LF line ends", std::string(kCsvHeader1) + "\n" + std::string(kCsvHeader2) + "\n" +
                           "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n",
       "", 1},
      {"header fields with blanks and in other case", " data ,,,,,Data(converted),,,,,CALC,,,,Result,,,\r\n" +
                                                          std::string(kCsvHeader2) + "\r\n" + pointLine(0),
       "", 1},
      {"1000 points", thousand, "", kFraRecords},
      {"1001 points are refused", tooMany, "The file holds more than 1000 measured points.", 20},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir / "case.csv", c.text);
    FraData data;
    fill(data, 20, 1);
    FraData before;
    // Filled with the same count and seed as the buffer under test, so it shows what a refused
    // file must leave behind.
    fill(before, 20, 1);
    std::string why;
    EXPECT_EQ(boLoadFraCsv(data, dir / "case.csv", &why), c.reason.empty());
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(data.wFraCount, c.points);
    // The buffer held 20 points before, so after a file of two the old records from index 2 on
    // must no longer be found by a walk.
    EXPECT_EQ(data.walkEnd(0, kFraRecords), c.points) << "nothing else is left in the buffer";
    if (!c.reason.empty()) {
      // Comparing the written lines checks the sixteen fields of a point at once, the doubles to
      // 15 digits.
      for (int i = 0; i < 20; ++i) ASSERT_EQ(fraCsvLine(data[i]), fraCsvLine(before[i])) << "point " << i;
    }
  }
}

// Each line after the header lines, between two points: a line whose first
// field is not a number is no point and is skipped; a line whose first field
// is a number is a point, which refuses the file when it has fewer than
// sixteen fields or a field that does not convert or does not fit.
TEST_F(FraCsvReader, LinesThatAreNotPointsAreSkippedAndPointsThatDoNotReadRefuseTheFile) {
  struct Case {
    const char* name;
    std::string line;    // without its line end; it is line 4
    std::string reason;  // "" when the file reads
    // 2 counts just the neighbours of the line. A case whose line is itself a point sets 3.
    int points = 2;      // read when it reads
  };
  const std::string third = std::string(kCsvHeader2);
  const Case cases[] = {
      {"a note", "Measured at 20 degrees, axis 2", ""},
      {"a third header line", third, ""},
      {"the first header line again", std::string(kCsvHeader1), ""},
      {"a word before sixteen numbers", "x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
      {"an empty first field", ",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
      {"a blank first field", " ,1,2,3", ""},
      {"a hexadecimal first field", "&H10,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", ""},
      {"commas alone", ",,,,,,,,,,,,,,,", ""},
      {"a number alone", "5", "Line 4: the line holds 1 of 16 fields."},
      {"a number and a word", "5,note", "Line 4: the line holds 2 of 16 fields."},
      {"fifteen numbers", pointLine(2, 15).substr(0, pointLine(2, 15).size() - 2),
       "Line 4: the line holds 15 of 16 fields."},
      {"a point with a blank and a sign before its first number", " -5,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "", 3},
      {"a field after the first that does not convert", "5,x,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       "Line 4: ReRef (2) is not a number."},
      {"a first field beyond 32 bits", "2147483648,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       "Line 4: F (1) is out of range."},
      {"a first field beyond a double", "1E+999,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       "Line 4: F (1) is out of range."},
      {"a real field beyond a double", "5,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1E+999",
       "Line 4: Phase (16) is out of range."},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir / "case.csv", header() + pointLine(0) + c.line + "\r\n" + pointLine(1));
    FraData data;
    fill(data, 20, 1);
    std::string why;
    EXPECT_EQ(boLoadFraCsv(data, dir / "case.csv", &why), c.reason.empty());
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(data.wFraCount, c.reason.empty() ? c.points : 20);
    if (c.reason.empty()) {
      // The line after the one under test has the raw frequency 65536 * 2. It must be the last
      // point, at index 1 when the line was skipped and at index 2 when it was read as a point.
      EXPECT_EQ(data[c.points - 1].wRawF, 65536 * 2) << "the point after the line is the last";
    }
  }
  // Notes alone after the header lines: no point.
  writeBytes(dir / "notes.csv", header() + "note one\r\nnote,two\r\n");
  FraData data;
  std::string why;
  EXPECT_FALSE(boLoadFraCsv(data, dir / "notes.csv", &why));
  EXPECT_EQ(why, "The file holds no measured points.");
}

// Half to even turns 2.5 into 2 and 3.5 into 4, and -2.5 into -2. Rounding halves away from zero
// would give 3, 4 and -3, so the pairs tell the two rules apart. The sixth field is 1 to keep dF
// from being 0.
TEST(FraCsvFile, IntegerFieldsRoundHalvesToEven) {
  TempDir dir;
  writeBytes(dir / "halves.csv", header() + "2.5,3.5,-2.5,-3.5,0.5,1,0,0,0,0,0,0,0,0,0,0\r\n");
  FraData data;
  ASSERT_TRUE(boLoadFraCsv(data, dir / "halves.csv"));
  EXPECT_EQ(data[0].wRawF, 2);
  EXPECT_EQ(data[0].wRawReRef, 4);
  EXPECT_EQ(data[0].wRawImRef, -2);
  EXPECT_EQ(data[0].wRawReTest, -4);
  EXPECT_EQ(data[0].wRawImTest, 0);
}

TEST(FraCsvFile, TheSameFileInUtf8AndUtf16ReadsTheSame) {
  TempDir dir;
  const std::string text = header() + pointLine(0) + pointLine(1) + pointLine(2);
  writeBytes(dir / "utf8.csv", text);
  // The same text is converted to UTF-16 bytes, so a difference between the two buffers can come
  // from the decoding alone.
  writeBytes(dir / "utf16.csv", services::byTextToBytes(text, true));
  FraData a;
  FraData b;
  ASSERT_TRUE(boLoadFraCsv(a, dir / "utf8.csv"));
  ASSERT_TRUE(boLoadFraCsv(b, dir / "utf16.csv"));
  ASSERT_EQ(a.wFraCount, 3);
  ASSERT_EQ(b.wFraCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fraCsvLine(a[i]), fraCsvLine(b[i])) << i;
}

// UTF-7 starts a shifted run with a plus sign and can end it with a minus sign, and the exponents
// followed by negative numbers form such pairs. Decoded that way the digits between them would be
// lost, so the reader must not follow the encoding guess for these files.
TEST(FraCsvFile, NumbersThatLookLikeUtf7ShiftsReadAsWritten) {
  TempDir dir;
  const std::string text = header() + "65536,1,2,3,4,1,1E+15,-2,1E+15,-3,1E+15,-4,5,6,7,8\r\n";
  writeBytes(dir / "shifts.csv", text);
  // This is the precondition of the test: if the guess were no longer UTF-7, the checks below
  // would pass without proving anything.
  ASSERT_EQ(services::csReadTextFile(dir / "shifts.csv").encoding, services::EncodingTag::UTF7)
      << "the encoding guess takes this file for UTF-7";
  FraData data;
  ASSERT_TRUE(boLoadFraCsv(data, dir / "shifts.csv"));
  ASSERT_EQ(data.wFraCount, 1);
  EXPECT_EQ(data[0].dReRef, 1e15);
  EXPECT_EQ(data[0].dImRef, -2);
  EXPECT_EQ(data[0].dRefMag, 1e15);
}

TEST_F(FraCsvReader, AMissingFileDoesNotReadAndLeavesTheBuffer) {
  TempDir dir;
  FraData data;
  fill(data, 10, 2);
  std::string why;
  EXPECT_FALSE(boLoadFraCsv(data, dir / "missing.csv", &why));
  EXPECT_EQ(why, "The file could not be opened.");
  EXPECT_EQ(data.wFraCount, 10);
  // 1.1 is what the fill puts in record 0, so the old points are still there and not just their
  // count.
  EXPECT_EQ(data[0].dF, 1.1);
}

// --- the commands ---

class ScriptedFileUi : public FraFileUi {
 public:
  // An empty answer stands for a cancelled dialog, and so does an empty openAnswer.
  std::string saveAnswer;
  std::string openAnswer;
  std::vector<std::int32_t> answers;  // to the Yes/No questions, in order
  std::vector<std::string> messages;
  std::vector<std::string> bitmaps;
  std::string folderAsked;
  std::string filterAsked;

  std::string chooseSave(const std::string& folder, const std::string& filter) override {
    folderAsked = folder;
    filterAsked = filter;
    return saveAnswer;
  }
  std::string chooseOpen(const std::string& folder, const std::string& filter) override {
    folderAsked = folder;
    filterAsked = filter;
    return openAnswer;
  }
  // Button results are 1 for a plain message, 6 for Yes and 7 for No. When the scripted answers
  // run out, the reply is No, so a question a test did not expect does not lead to an overwrite.
  std::int32_t showMessage(const std::string& text, std::int32_t buttons) override {
    messages.push_back(text);
    if (buttons != kButtonsYesNo) return 1;
    if (answers.empty()) return 7;
    const std::int32_t a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  // Looks at the real disk, so a test brings about an overwrite question by putting the file there
  // first.
  bool fileExists(const std::string& path) override { return !services::boFileMissing(path); }
  // Leaves a small file behind, so that a later save to the same name finds a bitmap and asks
  // about it.
  void saveWindowBitmap(const std::string& path) override {
    bitmaps.push_back(path);
    writeBytes(path, "BM");
  }
};

// Each test gets its own temporary folder with an empty Runs folder in it, a buffer of 20 points
// from seed 5, and both text tables in English, because the commands take their messages from one
// and the dialog filter from the other.
class FraFileCommands : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    services::wLoadMsgCsv(texts.msg);
    services::wLoadLangCsv(texts.lang);
    settings.wLanguage = 1;
    fill(data, 20, 5);
    std::filesystem::create_directories(dir / "Runs");
  }
  std::string msg(int id) { return services::csGetMsgText(id); }
  // Ends with a slash, so a test can form a chosen path by adding a name. The capital R also shows
  // whether the folder part of a path keeps its case.
  std::string folder() { return (dir / "Runs").string() + "/"; }

  TempDir dir;
  FraData data;
};

// A write that fails at any of its steps keeps the old file and says why,
// naming the file.
TEST_F(FraFileCommands, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  writeBytes(dir / "old.csv", "old contents");
  FraData five;
  fill(five, 5, 9);
  for (atomicfile::Stage stage : {atomicfile::Stage::CreateTemp, atomicfile::Stage::Write, atomicfile::Stage::Flush,
                                  atomicfile::Stage::Rename}) {
    // The hook is asked at each stage of the write, and returning false makes that stage fail. It
    // stays in force until the end of the loop body, so one stage is tried at a time.
    atomicfile::ScopedFault fault([stage](atomicfile::Stage s, const std::filesystem::path&) { return s != stage; });
    std::string error;
    EXPECT_EQ(SaveFile(five, dir / "old.csv", &error), -1);
    EXPECT_NE(error.find((dir / "old.csv").string()), std::string::npos) << error;
    EXPECT_EQ(readFile(dir / "old.csv"), "old contents");
  }
}

// The extension .csv is added unless the name already ends in it in any case, so run1.txt becomes
// run1.txt.csv. The bitmap replaces that .csv with .bmp and has its file name in lower case:
// Run1.CSV gives run1.bmp.
TEST_F(FraFileCommands, NamesOfTheFileAndTheBitmap) {
  struct Case {
    const char* chosen;
    const char* csv;
    const char* bitmap;
  };
  const Case cases[] = {
      {"run1", "run1.csv", "run1.bmp"},
      {"Run1.CSV", "Run1.CSV", "run1.bmp"},
      {"run1.txt", "run1.txt.csv", "run1.txt.bmp"},
  };
  for (const Case& c : cases) {
    // Starts each case with an empty folder. A file left from the case before could bring up an
    // overwrite question, and the message list must hold the success message alone.
    std::filesystem::remove_all(dir / "Runs");
    std::filesystem::create_directories(dir / "Runs");
    ScriptedFileUi ui;
    ui.saveAnswer = folder() + c.chosen;
    fraSaveCommand(FraForm::Full, data, ui, folder());
    EXPECT_EQ(ui.folderAsked, folder());
    EXPECT_EQ(ui.filterAsked, services::csGetLangText(kTextCsvFilter));
    EXPECT_TRUE(std::filesystem::exists(dir / "Runs" / c.csv)) << c.chosen;
    ASSERT_EQ(ui.bitmaps.size(), 1u) << c.chosen;
    EXPECT_EQ(ui.bitmaps[0], folder() + c.bitmap) << "the folder stays as chosen";
    EXPECT_EQ(ui.messages, std::vector<std::string>{msg(kMsgWritten)}) << c.chosen;
    FraData back;
    ASSERT_TRUE(boLoadFraCsv(back, dir / "Runs" / c.csv));
    EXPECT_EQ(back.wFraCount, 20);
    // The plain window saves no bitmap.
    ScriptedFileUi plain;
    // The prefix gives a name not used above, so no overwrite question comes up here either.
    plain.saveAnswer = folder() + "plain_" + c.chosen;
    fraSaveCommand(FraForm::Plain, data, plain, folder());
    EXPECT_TRUE(plain.bitmaps.empty());
  }
}

TEST_F(FraFileCommands, OverwriteQuestionsWithAndWithoutTheFileName) {
  writeBytes(dir / "Runs" / "run1.csv", "old");
  writeBytes(dir / "Runs" / "run1.bmp", "old picture");
  struct Case {
    const char* name;
    FraForm form;
    std::vector<std::int32_t> answers;
    bool csvWritten;
    bool bitmapWritten;
    // The full form adds the file name on a second line of the question, while the plain form asks
    // without it.
    std::vector<std::string> questions;  // before the result message
  };
  const std::string q = msg(kMsgOverwrite);
  const Case cases[] = {
      {"full, No to the file", FraForm::Full, {7}, false, false, {q + "\nrun1.csv"}},
      {"full, Yes then No to the bitmap", FraForm::Full, {6, 7}, true, false, {q + "\nrun1.csv", q + "\nrun1.bmp"}},
      {"full, Yes to both", FraForm::Full, {6, 6}, true, true, {q + "\nrun1.csv", q + "\nrun1.bmp"}},
      {"plain, No", FraForm::Plain, {7}, false, false, {q}},
      {"plain, Yes", FraForm::Plain, {6}, true, false, {q}},
  };
  for (const Case& c : cases) {
    // An earlier Yes replaces the CSV file, so its old contents are put back for each case. The
    // bitmap needs no such reset, because only its existence matters for the question.
    writeBytes(dir / "Runs" / "run1.csv", "old");
    ScriptedFileUi ui;
    ui.saveAnswer = folder() + "run1";
    ui.answers = c.answers;
    fraSaveCommand(c.form, data, ui, folder());
    EXPECT_EQ(readFile(dir / "Runs" / "run1.csv") != "old", c.csvWritten) << c.name;
    EXPECT_EQ(!ui.bitmaps.empty(), c.bitmapWritten) << c.name;
    ASSERT_GE(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0], c.questions[0]) << c.name;
    // The bitmap question comes after the result message: for Yes twice the order is CSV question,
    // success message, bitmap question, at indices 0, 1 and 2.
    if (c.csvWritten) {
      EXPECT_EQ(ui.messages[1], msg(kMsgWritten)) << c.name;
      if (c.questions.size() > 1) {
        EXPECT_EQ(ui.messages[2], c.questions[1]) << c.name;
      }
    } else {
      EXPECT_EQ(ui.messages.size(), 1u) << c.name << ": No ends the command";
    }
  }
}

TEST_F(FraFileCommands, ACancelledDialogDoesNothing) {
  ScriptedFileUi ui;
  fraSaveCommand(FraForm::Full, data, ui, folder());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.bitmaps.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Runs"));
  FraData before;
  fill(before, 20, 5);
  EXPECT_FALSE(fraOpenCommand(data, ui, folder()));
  EXPECT_EQ(data.wFraCount, 20);
}

TEST_F(FraFileCommands, AFailedSaveShowsMessage7AndKeepsTheOldFileThenTheBitmapFollows) {
  writeBytes(dir / "Runs" / "run1.csv", "old");
  ScriptedFileUi ui;
  ui.saveAnswer = folder() + "run1.csv";
  // One Yes is enough: it answers the question about the CSV file, and no bitmap exists yet to ask
  // about.
  ui.answers = {6};
  {
    atomicfile::ScopedFault fault([](atomicfile::Stage s, const std::filesystem::path& target) {
      // Fails just the last step, the rename, and just for a .csv target, when the new contents
      // have already gone to the temporary file.
      return !(s == atomicfile::Stage::Rename && target.extension() == ".csv");
    });
    fraSaveCommand(FraForm::Full, data, ui, folder());
  }
  EXPECT_EQ(readFile(dir / "Runs" / "run1.csv"), "old");
  ASSERT_EQ(ui.messages.size(), 2u);
  // The fault is given no error number here, and the message then reports an input/output error.
  EXPECT_EQ(ui.messages[1], msg(kMsgWriteFailed) + "\nThe file \"" + folder() +
                                "run1.csv\" could not be written (Input/output error).");
  EXPECT_EQ(ui.bitmaps.size(), 1u) << "the bitmap is saved whether or not the file was written";
}

// A save that fails names the file and the system's reason under message 7,
// in the UI language: a full disk, a read-only file system, a read-only
// file. The failures are injected (the tests may run as the superuser, whom
// no permission stops); the read-only file is one without a write bit.
TEST_F(FraFileCommands, AFailedSaveNamesTheFileAndTheSystemsReason) {
  struct Case {
    const char* name;
    std::int32_t language;
    atomicfile::Stage stage;
    int error;              // 0: nothing injected
    bool readOnlyFile;
    std::string reason;     // %1 for the file
  };
  const Case cases[] = {
      {"disk full", 1, atomicfile::Stage::Write, ENOSPC, false,
       "The file \"%1\" could not be written (No space left on device)."},
      {"read-only file system", 1, atomicfile::Stage::CreateTemp, EROFS, false,
       "The file \"%1\" could not be written (Read-only file system)."},
      {"disk full, Japanese", 0, atomicfile::Stage::Write, ENOSPC, false,
       "ファイル「%1」を書き込めませんでした (No space left on device)。"},
      {"read-only file", 1, atomicfile::Stage::Write, 0, true, "The file \"%1\" is read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.wLanguage = c.language;
    const std::filesystem::path file = dir / "Runs" / "run1.csv";
    // Without an old file there is no overwrite question, and any file found afterwards would be a
    // leftover of the failed save. The read-only case creates its file again below.
    std::filesystem::remove(file);
    if (c.readOnlyFile) {
      writeBytes(file, "old");
      std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    }
    ScriptedFileUi ui;
    ui.saveAnswer = file.string();
    ui.answers = {6};
    {
      atomicfile::ScopedFault fault(
          [&c](atomicfile::Stage s, const std::filesystem::path&) { return c.error == 0 || s != c.stage; },
          c.error);
      fraSaveCommand(FraForm::Plain, data, ui, folder());
    }
    std::string reason = c.reason;
    reason.replace(reason.find("%1"), 2, file.string());
    ASSERT_FALSE(ui.messages.empty());
    // The last message is checked, because in the read-only case the overwrite question comes
    // before it.
    EXPECT_EQ(ui.messages.back(), msg(kMsgWriteFailed) + "\n" + reason);
    EXPECT_EQ(std::filesystem::exists(file), c.readOnlyFile) << "nothing written, the old file kept";
    if (c.readOnlyFile) {
      EXPECT_EQ(readFile(file), "old");
      // Gives the write bit back, since some systems do not delete a read-only file and the
      // temporary folder has to be removed.
      std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
  }
}

TEST_F(FraFileCommands, OpenReadsOrShowsMessage6WithTheReasonAndKeepsTheBuffer) {
  FraData file;
  fill(file, 40, 8);
  ASSERT_EQ(SaveFile(file, dir / "Runs" / "good.csv"), 0);
  writeBytes(dir / "Runs" / "bad.csv", header() + pointLine(0) + pointLine(1, 12));
  ScriptedFileUi ui;
  ui.openAnswer = (dir / "Runs" / "good.csv").string();
  // True tells the caller that the buffer has new points to draw. A successful read shows no
  // message.
  EXPECT_TRUE(fraOpenCommand(data, ui, folder()));
  EXPECT_EQ(data.wFraCount, 40);
  EXPECT_TRUE(ui.messages.empty());
  ui.openAnswer = (dir / "Runs" / "bad.csv").string();
  EXPECT_FALSE(fraOpenCommand(data, ui, folder())) << "nothing to redraw";
  EXPECT_EQ(ui.messages, std::vector<std::string>{msg(kMsgReadFailed) + "\nLine 4: the line holds 12 of 16 fields."});
  // 40 is the count from the good file. The bad one has a valid first point, so a reader that
  // stored points as it went would leave a different buffer.
  EXPECT_EQ(data.wFraCount, 40);
  EXPECT_EQ(fraCsvLine(data[0]), fraCsvLine(file[0])) << "the points read before stay";
}

}  // namespace
}  // namespace tev::tuning
