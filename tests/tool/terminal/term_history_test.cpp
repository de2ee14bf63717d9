// The history file: what is written reads back equal, a short file gives an
// empty history, a failed write keeps the old file, files of existing
// installations (Shift-JIS) load, and what code page 932 cannot hold is
// written as "?".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tool/terminal/term_history.h"

namespace tev::terminal {
namespace {

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TermHistoryFile : public ::testing::Test {
 protected:
  tev::testing::TempDir dir;
  std::filesystem::path file = dir.path() / "TERM.HIS";
};

TEST_F(TermHistoryFile, WhatIsWrittenReadsBackEqualAsExactlyTenLines) {
  TermHistory h;
  for (const char* line : {"@44", "#5=1", "!k12*2", "\"RST"}) h.update(line);
  ASSERT_TRUE(writeHistoryFile(file, h.fileSlots()));
  EXPECT_EQ(readBytes(file), "\"RST\r\n!k12*2\r\n#5=1\r\n@44\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  TermHistory back;
  back.load(readHistoryFile(file));
  EXPECT_EQ(back.entries(), h.entries());
  EXPECT_EQ(back.dropDown(), h.entries());

  TermHistory full;
  for (int i = 0; i < 12; ++i) full.update("@" + std::to_string(i));
  ASSERT_TRUE(writeHistoryFile(file, full.fileSlots()));
  TermHistory fullBack;
  fullBack.load(readHistoryFile(file));
  EXPECT_EQ(fullBack.entries(), full.entries());
  EXPECT_EQ(fullBack.wHistoryCount(), 10);
}

TEST_F(TermHistoryFile, AFileShorterThanTenLinesOrMissingGivesAnEmptyHistory) {
  EXPECT_TRUE(readHistoryFile(file).empty());
  writeBytes(file, "@1\r\n@2\r\n@3\r\n@4\r\n@5\r\n@6\r\n@7\r\n@8\r\n@9\r\n");
  EXPECT_TRUE(readHistoryFile(file).empty());
  // A tenth line without its line end is read.
  writeBytes(file, "@1\r\n\r\n@3\r\n\r\n\r\n\r\n\r\n\r\n\r\n@10");
  TermHistory h;
  h.load(readHistoryFile(file));
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"@1", "@3", "@10"})) << "empty lines are skipped";
}

TEST_F(TermHistoryFile, AFailedWriteKeepsTheOldFile) {
  TermHistory old;
  old.update("@44");
  ASSERT_TRUE(writeHistoryFile(file, old.fileSlots()));
  const std::string before = readBytes(file);
  for (const auto stage : {atomicfile::Stage::CreateTemp, atomicfile::Stage::Write, atomicfile::Stage::Rename}) {
    atomicfile::ScopedFault fault([stage](atomicfile::Stage s, const std::filesystem::path&) { return s != stage; });
    TermHistory now;
    now.update("@45");
    EXPECT_FALSE(writeHistoryFile(file, now.fileSlots()));
    EXPECT_EQ(readBytes(file), before);
  }
}

TEST_F(TermHistoryFile, AShiftJisFileOfAnExistingInstallationLoadsAndUnmappableCharactersBecomeQuestionMarks) {
  // "#5=" and the katakana "テスト" in Shift-JIS, then nine empty lines.
  std::string sjis = "\"STR \x83\x65\x83\x58\x83\x67\r\n";
  for (int i = 0; i < 9; ++i) sjis += "\r\n";
  writeBytes(file, sjis);
  TermHistory h;
  h.load(readHistoryFile(file));
  ASSERT_EQ(h.entries(), (std::vector<std::string>{"\"STR テスト"}));
  ASSERT_TRUE(writeHistoryFile(file, h.fileSlots()));
  EXPECT_EQ(readBytes(file), sjis) << "written back in the same code page";

  TermHistory other;
  other.update("\"STR a\u00e9\u4e00\xf0\x9f\x98\x80");  // é and an emoji are not in code page 932
  ASSERT_TRUE(writeHistoryFile(file, other.fileSlots()));
  EXPECT_EQ(readBytes(file).substr(0, 12), "\"STR a?\x88\xea?\r\n");
}

// Entries that encoding detection misreads: half-width katakana alone look
// like UTF-8 or EUC. They read back as written; a character that code page
// 932 holds only as another one ("¢" as "￠") is written as "?".
TEST_F(TermHistoryFile, HalfWidthKatakanaReadBackAsWrittenAndSubstitutesAsQuestionMarks) {
  const struct {
    const char* entry;
    const char* back;
  } cases[] = {
      {"\"STR \uFF83\u03B4\uFF69", "\"STR \uFF83\u03B4\uFF69"},  // ﾃδｩ
      {"\uFF83\uFF69", "\uFF83\uFF69"},                          // ﾃｩ: its bytes are "é" in UTF-8
      {"\"STR \u00A2", "\"STR ?"},
      {"\"STR \uFFE0", "\"STR \uFFE0"},  // ￠ itself is in 932
      {"\uFF71\uFF72\uFF73\uFF74\uFF75\uFF76\uFF77\uFF78\uFF79\uFF7A\uFF7B\uFF7C\uFF7D\uFF7E\uFF7F\uFF80",
       "\uFF71\uFF72\uFF73\uFF74\uFF75\uFF76\uFF77\uFF78\uFF79\uFF7A\uFF7B\uFF7C\uFF7D\uFF7E\uFF7F\uFF80"},
      {"\uFF8A\uFF9F\uFF97\uFF92\uFF70\uFF80", "\uFF8A\uFF9F\uFF97\uFF92\uFF70\uFF80"},  // ﾊﾟﾗﾒｰﾀ
  };
  // Each alone (the file then holds nothing else to steer a guess), then all in one file.
  TermHistory all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    TermHistory h;
    h.update(c.entry);
    all.update(c.entry);
    ASSERT_TRUE(writeHistoryFile(file, h.fileSlots()));
    EXPECT_EQ(readBytes(file).find('\xEF'), std::string::npos) << "code page 932, not UTF-8";
    TermHistory back;
    back.load(readHistoryFile(file));
    EXPECT_EQ(back.entries(), std::vector<std::string>{c.back});
  }
  ASSERT_TRUE(writeHistoryFile(file, all.fileSlots()));
  TermHistory back;
  back.load(readHistoryFile(file));
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.insert(expected.begin(), c.back);
  EXPECT_EQ(back.entries(), expected);

  // Ten lines as an installation wrote them: the 932 bytes C3 A9 are "ﾃｩ", not "é".
  std::string bytes = "\xC3\xA9\r\n\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF\xC0\r\n";
  for (int i = 0; i < 8; ++i) bytes += "\r\n";
  writeBytes(file, bytes);
  TermHistory old;
  old.load(readHistoryFile(file));
  EXPECT_EQ(old.entries(), (std::vector<std::string>{cases[1].back, cases[4].back}));
}

}  // namespace
}  // namespace tev::terminal
