/*
 * Tests the path from a text with parameter tokens to a number and then to a display line. Tokens
 * are replaced by values from a reader, the remaining text is evaluated as an expression, and the
 * extended-monitor line multiplies that kind of result with a drive value and formats it. A
 * recording reader stands in for the drive: it serves values from maps and keeps the list of
 * reads, so tests can check which reads happened and in what order. Reader, evaluator and lookup
 * are installed globally, so tests that set them have to undo it.
 */
#include "tool/services/eval/param_eval.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/tool/services/comma_locale.h"
#include "tests/tool/services/recording_reader.h"
#include "tool/services/eval/expression.h"
#include "tool/services/eval/token_subst.h"

namespace tev::services {
namespace {

using tev::testing::RecordingReader;

// One replacement pass: what it gives, logs and reads.
struct PassCase {
  const char* name;
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
  // Chooses the function under test: vSubstOptTokens when true, vSubstParamTokens when false.
  bool optionStage;
  const char* text;
  bool ok;
  const char* out;
  const char* log;
  // Reads as the reader records them: # and the letter o in either case give "#5", k in either
  // case gives "k12", and the option stage gives "##5".
  std::vector<std::string> reads;
};

class SubstPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(SubstPass, ReplacesReadsAndLogs) {
  const PassCase& c = GetParam();
  RecordingReader reader;
  reader.params = {{5, 7}, {7, 3}, {1, 10}, {2, 20}, {9, -4}};
  reader.baseParams = {{12, 99}, {7, 1}};
  // Preset so that a pass which forgets to clear its outputs is noticed.
  std::string out = "stale";
  std::string log = "stale";
  const bool ok = c.optionStage ? vSubstOptTokens(c.text, out, log, reader) : vSubstParamTokens(c.text, out, log, reader);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(log, c.log);
  EXPECT_EQ(reader.reads, c.reads);
}

// Replaced text is scanned again together with what stands before it: in "k#5", #5 gives 7, and
// the new token k7 reads base parameter 7, which is 1. On failure the output is empty and the log
// ends with the failing token, without "=" or a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubstPass,
    ::testing::Values(
        PassCase{"NoTokens", false, "1+2", true, "1+2", "", {}},
        PassCase{"OptionStageReadsWithTheFlag", true, "##5+1", true, "7+1", "##5=7\r\n", {"##5"}},
        PassCase{"OptionStageLeavesSingleHash", true, "#5+o5+k12", true, "#5+o5+k12", "", {}},
        PassCase{"OptionStageRescansAfterAValue", true, "####5", true, "3", "##5=7\r\n##7=3\r\n", {"##5", "##7"}},
        PassCase{"ParamStageReadsInOrder", false, "#1+#2", true, "10+20", "#1=10\r\n#2=20\r\n", {"#1", "#2"}},
        PassCase{"ParamStageLetters", false, "o5*O5-K12", true, "7*7-99", "o5=7\r\nO5=7\r\nK12=99\r\n",
                 {"#5", "#5", "k12"}},
        PassCase{"DoubleHashIsHashAndToken", false, "##5", true, "3", "#5=7\r\n#7=3\r\n", {"#5", "#7"}},
        PassCase{"ValueFormsATokenWithTheLetterBefore", false, "k#5", true, "1", "#5=7\r\nk7=1\r\n", {"#5", "k7"}},
        PassCase{"NegativeValueKeepsItsSign", false, "2-#9", true, "2--4", "#9=-4\r\n", {"#9"}},
        PassCase{"NegativeValueEndsTheToken", false, "k#9", true, "k-4", "#9=-4\r\n", {"#9"}},
        PassCase{"LeadingZerosCountForNothing", false, "#00000000005", true, "7", "#00000000005=7\r\n", {"#5"}},
        PassCase{"ValueAboveInt32IsNotRead", false, "#1+#2147483648+#2", false, "", "#1=10\r\n#2147483648",
                 {"#1"}},
        PassCase{"FailedReadEndsThePass", false, "#3+#1", false, "", "#3", {"#3"}},
        PassCase{"FailedOptionRead", true, "##3+##5", false, "", "##3", {"##3"}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// 2147483647 is the largest 32-bit signed number; one more is refused without a read, as the table
// above shows.
TEST(SubstPass, LargestNumberIsRead) {
  RecordingReader reader;
  reader.params = {{2147483647, 1}};
  std::string out;
  std::string log;
  EXPECT_TRUE(vSubstParamTokens("#2147483647", out, log, reader));
  EXPECT_EQ(out, "1");
  EXPECT_EQ(reader.reads, std::vector<std::string>{"#2147483647"});
}

TEST(SubstPass, EveryPrefixAddsOneReadAtMost) {
  // Each value forms a new token with the "k" before it.
  RecordingReader reader;
  reader.params = {{1, 1}};
  reader.baseParams = {{1, 1}};
  std::string out;
  std::string log;
  // #1 gives 1, then each of the 50 letters in turn forms k1 and reads 1 again: 1 + 50 = 51 reads.
  // Each replacement uses up a letter, so the rescanning ends.
  EXPECT_TRUE(vSubstParamTokens(std::string(50, 'k') + "#1", out, log, reader));
  EXPECT_EQ(out, "1");
  EXPECT_EQ(reader.reads.size(), 51u);
}

TEST(EvalParam, EmptyTextFails) {
  RecordingReader reader;
  std::string data = "stale";
  const EvalParamResult r = dEvalParam("", data, reader);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.value, 0.0);
  EXPECT_EQ(data, "");
  EXPECT_TRUE(reader.reads.empty());
}

TEST(EvalParam, DoubleHashIsReadAsHashAndToken) {
  RecordingReader reader;
  reader.params = {{5, 7}, {7, 3}};
  std::string data;
  // dEvalParam applies the parameter stage, not the option stage: #5 gives 7, then #7 gives 3, and
  // 3*2 is evaluated.
  const EvalParamResult r = dEvalParam("##5*2", data, reader);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.value, 6.0);
  EXPECT_EQ(data, "3*2");
  EXPECT_EQ(reader.reads, (std::vector<std::string>{"#5", "#7"}));
}

TEST(EvalParam, FailuresAreMarked) {
  struct Case {
    const char* name;
    const char* text;
    const char* data;
  };
  // The data text tells the two kinds of failure apart: it is empty if a token could not be
  // replaced, and holds the replaced text if only the evaluation failed.
  const std::vector<Case> cases{
      {"failed read", "#5*0.1+#6", ""},
      {"token above the 32-bit range", "#99999999999", ""},
      {"division by zero", "#5/0", "7/0"},
      {"syntax", "#5+", "7+"},
      {"value forms a name", "k#9", "k-4"},
  };
  for (const Case& c : cases) {
    RecordingReader reader;
    reader.params = {{5, 7}, {9, -4}};
    std::string data = "stale";
    const EvalParamResult r = dEvalParam(c.text, data, reader);
    EXPECT_TRUE(r.failed) << c.name;
    EXPECT_EQ(r.value, 0.0) << c.name;
    EXPECT_EQ(data, c.data) << c.name;
  }
}

TEST(EvalParam, UsesTheInstalledReader) {
  auto reader = std::make_shared<RecordingReader>();
  reader->params = {{300, 250}};
  // setParamReader returns the reader it replaces, which is kept to be put back at the end.
  const auto before = setParamReader(reader);
  std::string data;
  EvalParamResult r = dEvalParam("#300*0.1", data);
  EXPECT_FALSE(r.failed);
  // 0.1 has no exact binary form, so the product is compared with a small tolerance.
  EXPECT_DOUBLE_EQ(r.value, 25.0);
  EXPECT_EQ(reader->reads, std::vector<std::string>{"#300"});

  setParamReader(nullptr);
  r = dEvalParam("#300*0.1", data);  // no reader: every read fails
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(data, "");
  r = dEvalParam("2*3", data);  // nothing to read
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.value, 6.0);
  setParamReader(before);
}

// The extended-monitor line on the program's dEvalParam with a fake reader.
class ExtMonitorOnDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    reader_ = std::make_shared<RecordingReader>();
    before_ = setParamReader(reader_);
    setParamEvaluator({});  // the program's dEvalParam
    // The lambda reads the formula members at each call, so a test can change them after SetUp.
    // Only 1002 is known, with 305 as the number read from the drive.
    setExtMonitorLookup([this](std::int32_t number) -> std::optional<ExtMonitorRef> {
      if (number != 1002) return std::nullopt;
      return ExtMonitorRef{"Load", formula, formula2, 305};
    });
  }
  void TearDown() override {
    // The lookup holds a pointer to this fixture and must be removed before the fixture is
    // destroyed. TearDown also runs after a failed ASSERT.
    setExtMonitorLookup({});
    setParamReader(before_);
  }

  std::string formula = "1";
  std::string formula2 = "2";
  std::shared_ptr<RecordingReader> reader_;
  std::shared_ptr<ParamReader> before_;
};

TEST_F(ExtMonitorOnDrive, ParamTokenNotAnExtendedMonitor) {
  std::int32_t number = 0;
  // The leading zero is lost in the conversion, so the message shows #300. An unknown number is
  // refused before anything is read.
  ASSERT_EQ(wGetParamTokenNo("#0300", number), 300);
  EXPECT_EQ(csEvalExtMonitor(number, 0), "#300:Parameter not found.");
  EXPECT_TRUE(reader_->reads.empty());
}

TEST_F(ExtMonitorOnDrive, ValueFormat) {
  struct Case {
    std::int32_t driveValue;
    const char* formula;
    const char* line;
  };
  // The line shows drive value times formula with one to six decimals: 25 * 0.5 gives 12.5, and
  // 0.1234567 is rounded to 0.123457.
  const std::vector<Case> cases{
      {3, "1", "#1002(Load)=3.0"},
      {25, "0.5", "#1002(Load)=12.5"},
      {1, "0.1234567", "#1002(Load)=0.123457"},
      {-2, "1", "#1002(Load)=-2.0"},
      {250, "0.1", "#1002(Load)=25.0"},
  };
  for (const Case& c : cases) {
    reader_->params = {{305, c.driveValue}};
    formula = c.formula;
    EXPECT_EQ(csEvalExtMonitor(1002, 0), c.line) << c.formula;
  }
}

TEST_F(ExtMonitorOnDrive, SecondFormulaWhenTheDriveKindIsNotZero) {
  reader_->params = {{305, 10}};
  formula2 = "3";
  // With the same drive value of 10, kind 1 uses formula2 and gives 10 * 3, while kind 0 uses
  // formula, still "1".
  EXPECT_EQ(csEvalExtMonitor(1002, 1), "#1002(Load)=30.0");
  EXPECT_EQ(csEvalExtMonitor(1002, 0), "#1002(Load)=10.0");
}

TEST_F(ExtMonitorOnDrive, FailuresShowError) {
  // The read of the sub-number fails (busy channel).
  EXPECT_EQ(csEvalExtMonitor(1002, 0), "#1002(Load)=error");
  // No parameters are set yet, so the read of 305 fails. It is the only read, as formula "1" has
  // no token.
  EXPECT_EQ(reader_->reads, std::vector<std::string>{"#305"});
  // A token in the formula fails.
  reader_->params = {{305, 10}};
  // 305 can now be read, so the error comes from the formula's own token, #6, which has no value.
  formula = "#6";
  EXPECT_EQ(csEvalExtMonitor(1002, 0), "#1002(Load)=error");
  // The formula cannot be evaluated.
  formula = "1/0";
  EXPECT_EQ(csEvalExtMonitor(1002, 0), "#1002(Load)=error");
  formula = "";
  EXPECT_EQ(csEvalExtMonitor(1002, 0), "#1002(Load)=error");
}

// Up to 15 significant digits are written. The exponent form starts at 1E+15 and is used for
// 0.00001 but not for 0.0001; its exponent has a sign and at least two digits.
TEST(DefaultNumberFormat, SeparatorIsAnArgument) {
  EXPECT_EQ(formatDefaultNumber(0.25), "0.25");
  EXPECT_EQ(formatDefaultNumber(0.25, ","), "0,25");
  EXPECT_EQ(formatDefaultNumber(-1.5e-7, ","), "-1,5E-07");
  EXPECT_EQ(formatDefaultNumber(12, ","), "12");
  EXPECT_EQ(formatDefaultNumber(1e15), "1E+15");
  EXPECT_EQ(formatDefaultNumber(999999999999999.0), "999999999999999");
  EXPECT_EQ(formatDefaultNumber(0.0001), "0.0001");
  EXPECT_EQ(formatDefaultNumber(0.00001), "1E-05");
}

// Qt sets the C library's locale from the environment: a German system would
// write and read numbers with a comma there.
TEST(EvalLocale, CommaLocaleChangesNothing) {
  tev::testing::ScopedCommaLocale locale;
  // Without a comma locale the checks below would prove nothing, so the test fails here instead of
  // passing.
  ASSERT_TRUE(locale.loaded()) << "no German C locale could be loaded";
  EXPECT_EQ(formatDefaultNumber(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(formatDefaultNumber(-2.5e-20), "-2.5E-20");
  EXPECT_EQ(formatMonitorValue(12.5), "12.5");
  EXPECT_EQ(formatMonitorValue(0.1234567), "0.123457");
  // Covers reading as well as writing: a parser that followed the locale would stop at the point
  // in 0.25. The value is 1 + 15, and each operand is exact in binary, so plain equality holds.
  const EvalResult r = evaluateExpression("0.25*4+1.5E1");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.value, 16.0);
  RecordingReader reader;
  reader.params = {{300, 250}};
  std::string data;
  EXPECT_DOUBLE_EQ(dEvalParam("#300*0.1", data, reader).value, 25.0);
}

}  // namespace
}  // namespace tev::services
