// The operation-table codec: sign bits, references and layouts at their edges,
// and round trips over every type and every field range.
#include "tool/services/model/table_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tool/services/model/table_model.h"

namespace tev::model {
namespace {

// Starts from a fresh record, so fields the decoder leaves alone keep their defaults and can be
// checked as such.
DecodedTableEntry decode(std::int32_t reg, std::int32_t p0, std::int32_t p1, bool layoutS = false) {
  DecodedTableEntry record;
  decodeTableEntry(record, OperationTableEntry{reg, p0, p1}, layoutS);
  return record;
}

TEST(TableCodec, RegisterWordWithBit15DecodesAndEncodesSignExtended) {
  // 0x8105 splits into type 5 (bits 0-4), next table 1 (bits 8-13) and bit 15, in position; bit
  // 14, continue, is clear. Bit 15 is repeated through the upper half of the 32-bit word, so
  // encoding has to return the negative number, not 33029.
  const std::int32_t reg = signExtend16(0x8105);
  ASSERT_LT(reg, 0);
  DecodedTableEntry r = decode(reg, 0, 0);
  EXPECT_EQ(r.wType, 5);
  EXPECT_EQ(r.wNextTable, 1);
  EXPECT_EQ(r.boInPosition, kFlagOn);
  EXPECT_EQ(r.boContinue, kFlagOff);
  EXPECT_EQ(encodeTableEntry(r, false).hReg, reg);
}

TEST(TableCodec, HomingEntryReadsByLayout) {
  // 0x4009 has bits 0, 3 and 14 set. Without layout S they land in wOrgDir, wOrgSeitei and
  // wOrgDecSel, each as 1.
  DecodedTableEntry o = decode(3, 0x4009, 0, false);
  EXPECT_EQ(o.wOrgDir, 1);
  EXPECT_EQ(o.wOrgSeitei, 1);
  EXPECT_EQ(o.wOrgDecSel, 1);
  EXPECT_EQ(o.wSeitei, 0);

  // The same word in layout S fills the positioning fields and leaves the wOrg ones at 0. No field
  // keeps bit 0, so the word does not come back whole.
  DecodedTableEntry s = decode(3, 0x4009, 0, true);
  EXPECT_EQ(s.wSeitei, 1);
  EXPECT_EQ(s.wDecSel, 1);
  EXPECT_EQ(s.wOrgDir, 0);
  EXPECT_EQ(s.wSpeedSel, 0) << "bit 0 is ignored in layout S";
  EXPECT_EQ(encodeTableEntry(s, true).hParam0, 0x4008);
}

TEST(TableCodec, ReferenceToMonitorAndParameter) {
  // Bit 8 of parameter 0 sets wDataType to 1, which makes parameter 1 a reference instead of data.
  // Its low seven bits give 5, and the monitor mark in bit 7 adds 300.
  DecodedTableEntry r = decode(4, 0x100, 0x85);
  EXPECT_EQ(r.wDataType, 1);
  EXPECT_EQ(r.wRefNo, 305);
  EXPECT_EQ(r.boRefMon, kFlagOn);
  EXPECT_EQ(encodeTableEntry(r, false).wParam1, 0x85);

  // Number and mark have to change together: an unmarked number is stored without the offset of
  // 300.
  r.wRefNo = 5;
  r.boRefMon = kFlagOff;
  EXPECT_EQ(encodeTableEntry(r, false).wParam1, 0x05);
}

TEST(TableCodec, SecondReferenceWithMarkIsSignExtended) {
  const std::int32_t word = static_cast<std::int32_t>(0xFFFF8183u);  // bits 0-7 0x83, bits 8-14 1, 15-31 set
  // Two references share the word: 0x83 is 300 + 3 and the byte above it, 0x81, is 300 + 1. The
  // second mark is bit 15, so it decides the sign and bits 16-31 repeat it.
  DecodedTableEntry r = decode(24, 6, word);
  EXPECT_EQ(r.wSetType, 6);
  EXPECT_EQ(r.wRef1No, 303);
  EXPECT_EQ(r.boRef1Mon, kFlagOn);
  EXPECT_EQ(r.wRef2No, 301);
  EXPECT_EQ(r.boRef2Mon, kFlagOn);
  EXPECT_EQ(encodeTableEntry(r, false).wParam1, word);
}

TEST(TableCodec, CommandTypeOtherThanOneIgnoresParameterWord) {
  // With code 2 the 12345 is dropped on decoding, so encoding has nothing to restore and writes 0.
  DecodedTableEntry r = decode(31, 2, 12345);
  EXPECT_EQ(r.wCode31, 2);
  EXPECT_EQ(r.wData, 0);
  EXPECT_EQ(encodeTableEntry(r, false).wParam1, 0);
}

TEST(TableCodec, ComparisonValueIsSigned24Bit) {
  struct Case {
    const char* name;
    std::int32_t value;
    std::uint32_t bits8to31;
  };
  // The value sits in bits 8-31 as two's complement, above the reference byte. For -1000 that is
  // 0x1000000 - 1000 = 0xFFFC18, and with reference 12 the word is 0xFFFC180C.
  const std::vector<Case> cases = {
      {"zero", 0, 0x000000u},          {"one", 1, 0x000001u},
      {"largest", 8388607, 0x7FFFFFu}, {"minus one", -1, 0xFFFFFFu},
      {"smallest", -8388608, 0x800000u}, {"minus 1000", -1000, 0xFFFC18u},
  };
  for (const Case& c : cases) {
    DecodedTableEntry r;
    r.wType = 24;
    r.wSetType = 4;
    r.wCmpRefNo = 12;
    r.wCmpValue = c.value;
    OperationTableEntry words = encodeTableEntry(r, false);
    // Compared unsigned because negative values set bit 31 of the expected pattern.
    EXPECT_EQ(static_cast<std::uint32_t>(words.wParam1), (c.bits8to31 << 8) | 12u) << c.name;
    // Decoding has to extend the sign from the top bit of the 24, or -1 would come back as
    // 16777215.
    EXPECT_EQ(decode(words.hReg, words.hParam0, words.wParam1).wCmpValue, c.value) << c.name;
  }
}

TEST(TableCodec, DwellValueRoundTripsOverSixteenBits) {
  // ASSERT ends the test at the first mismatch, so a broken codec does not report up to 65536
  // failures.
  for (std::int32_t value = -32768; value <= 32767; ++value) {
    DecodedTableEntry r;
    r.wType = 16;
    r.wData16 = value;
    OperationTableEntry words = encodeTableEntry(r, false);
    ASSERT_EQ(decode(words.hReg, words.hParam0, words.wParam1).wData16, value);
  }
}

TEST(TableCodec, TypeWithoutParametersDecodesCommonFieldsOnly) {
  DecodedTableEntry r = decode(0x4067, 0x7FFF, -1);  // type 7, M-function, M-parameter, continue
  EXPECT_EQ(r.wType, 7);
  EXPECT_EQ(r.boMFunc, kFlagOn);
  EXPECT_EQ(r.boMPara, kFlagOn);
  EXPECT_EQ(r.boContinue, kFlagOn);
  // The whole record is compared, so a bit from either non-zero parameter word that reached some
  // field would fail the test.
  DecodedTableEntry expected;
  expected.wType = 7;
  expected.boMFunc = expected.boMPara = expected.boContinue = kFlagOn;
  EXPECT_EQ(r, expected);
  EXPECT_EQ(encodeTableEntry(r, false), (OperationTableEntry{0x4067, 0, 0}));
}

// Every register word: decoding and encoding again gives the word back, with
// the unused bit 7 cleared.
TEST(TableCodecRoundTrip, EveryRegisterWord) {
  // The counter is wider than 16 bits; a 16-bit one would wrap at 0xFFFF and never end the loop.
  for (std::uint32_t reg = 0; reg <= 0xFFFF; ++reg) {
    const std::int32_t word = signExtend16(reg);
    DecodedTableEntry r = decode(word, 0, 0);
    ASSERT_EQ(encodeTableEntry(r, false).hReg, signExtend16(reg & ~0x80u)) << reg;
  }
}

// Every parameter-0 word of every type, in both layouts: encoding the decoded
// record gives the word back with the bits the type does not name cleared.
TEST(TableCodecRoundTrip, EveryParameterWordOfEveryType) {
  // The masks mirror the field layout. Type 3 has no field for bits 1-2, or in layout S for bits
  // 0-2 and 8. Type 30 has a 4-bit code in bits 0-3 and a 6-bit table number in bits 8-13, hence
  // 0x3F0F.
  auto namedBits = [](std::int32_t type, bool layoutS) -> std::uint32_t {
    switch (type) {
      case 3: return layoutS ? 0xFEF8u : 0xFFF9u;
      case 4:
      case 5: return 0xFFFFu;
      case 16: return 0xFFFFu;
      case 24: return 0xFFFFu;
      case 30: return 0x3F0Fu;
      case 31: return 0xFFFFu;
      default: return 0u;
    }
  };
  for (bool layoutS : {false, true}) {
    for (std::int32_t type = 0; type < 32; ++type) {
      for (std::uint32_t p0 = 0; p0 <= 0xFFFF; ++p0) {
        // A bare type number is a complete register word: it fills bits 0-4 and leaves the flags
        // and next table at 0.
        DecodedTableEntry r = decode(type, signExtend16(p0), 0, layoutS);
        OperationTableEntry words = encodeTableEntry(r, layoutS);
        ASSERT_EQ(words.hParam0, signExtend16(p0 & namedBits(type, layoutS)))
            << "type " << type << " p0 " << p0 << " layout S " << layoutS;
      }
    }
  }
}

// A record with every field of its type set to a value in its range.
class RecordMaker {
 public:
  // The engine is the maker's only state, so the seed and the order of calls fix the whole
  // sequence of records.
  explicit RecordMaker(std::uint32_t seed) : random_(seed) {}

  // Both bounds are inclusive, so the edges of each range can be drawn.
  std::int32_t in(std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
  }
  std::uint8_t flag() { return in(0, 1) ? kFlagOn : kFlagOff; }
  // Keeps mark and number consistent: seven bits give 0-127 unmarked and 300-427 marked. A marked
  // 5 could not survive a round trip, because decoding adds 300.
  void reference(std::int32_t& number, std::uint8_t& mark) {
    mark = flag();
    number = mark ? in(300, 427) : in(0, 127);
  }

  // Sets only fields that the type and layout carry in the words. Any other field must keep its
  // default, since decoding could not restore it and the comparison would fail.
  DecodedTableEntry make(std::int32_t type, bool layoutS) {
    DecodedTableEntry r;
    r.wType = type;
    r.boMFunc = flag();
    r.boMPara = flag();
    r.wNextTable = in(0, 63);
    r.boContinue = flag();
    r.boInPosition = flag();
    switch (type) {
      case 3:
        if (layoutS) {
          // wSpeedSel stays 0 here, because layout S drops the bits that hold it in types 4 and 5.
          positioning(r);
        } else {
          r.wOrgDir = in(0, 1);
          r.wOrgSeitei = in(0, 7);
          r.wOrgAccType = in(0, 1);
          r.wOrgDecType = in(0, 1);
          r.wOrgSig1 = in(0, 1);
          r.wOrgSig2 = in(0, 1);
          r.wOrgSig3 = in(0, 1);
          r.wOrgSel = in(0, 1);
          r.wOrgAccSel = in(0, 3);
          r.wOrgDecSel = in(0, 3);
        }
        break;
      case 4:
      case 5:
        r.wSpeedSel = in(0, 7);
        positioning(r);
        r.wDataType = in(0, 1);
        // Data and reference use the same parameter word, so a record may have only one of them.
        if (r.wDataType == 0) {
          r.wData = in(INT32_MIN, INT32_MAX);
        } else {
          reference(r.wRefNo, r.boRefMon);
        }
        break;
      case 16:
        r.wData16 = in(-32768, 32767);
        break;
      case 24:
        r.wSetType = in(0, 15);
        r.wOpeCode = in(0, 15);
        r.wParamNo = in(0, 127);
        r.wEntry = in(0, 1);
        // Parameter 1 depends on the set type: data for 0 and 2, a reference for 1 and 3, a
        // comparison for 4 and 5, a pair for 6. From 7 up it stays unused.
        if (r.wSetType == 0 || r.wSetType == 2) r.wData = in(INT32_MIN, INT32_MAX);
        if (r.wSetType == 1 || r.wSetType == 3) reference(r.wRefNo, r.boRefMon);
        if (r.wSetType == 4 || r.wSetType == 5) {
          reference(r.wCmpRefNo, r.boCmpRefMon);
          r.wCmpValue = in(-8388608, 8388607);
        }
        if (r.wSetType == 6) pair(r);
        break;
      case 30:
        r.wCondCode = in(0, 15);
        r.wTableNo = in(0, 63);
        pair(r);
        break;
      case 31:
        // Code 1 and selector 0 are drawn more often on purpose. Evenly drawn, both together would
        // come up once in 65536 records, and the data branch would hardly be tested in 4000
        // samples.
        r.wCode31 = in(0, 3) == 0 ? 1 : in(0, 255);
        r.wSel31 = in(0, 1) == 0 ? 0 : in(0, 255);
        if (r.wCode31 == 1 && r.wSel31 == 0) r.wData = in(INT32_MIN, INT32_MAX);
        if (r.wCode31 == 1 && r.wSel31 != 0) reference(r.wRefNo, r.boRefMon);
        break;
      default:
        break;
    }
    return r;
  }

 private:
  // Shared by types 4 and 5 and by type 3 in layout S; wSpeedSel is left to the caller because
  // only types 4 and 5 keep it.
  void positioning(DecodedTableEntry& r) {
    r.wSeitei = in(0, 7);
    r.wAccType = in(0, 1);
    r.wDecType = in(0, 1);
    r.wDir = in(0, 7);
    r.wAccSel = in(0, 3);
    r.wDecSel = in(0, 3);
  }
  // Fills both bytes of a two-reference word, each with its own mark.
  void pair(DecodedTableEntry& r) {
    reference(r.wRef1No, r.boRef1Mon);
    reference(r.wRef2No, r.boRef2Mon);
  }

  std::mt19937 random_;
};

TEST(TableCodecRoundTrip, DecodeOfEncodeGivesEveryRecordBack) {
  // The fixed seed repeats the same engine output on each run, so a reported sample number can be
  // reproduced with the same library.
  RecordMaker maker(20261214u);
  for (bool layoutS : {false, true}) {
    for (std::int32_t type = 0; type < 32; ++type) {
      for (int i = 0; i < 4000; ++i) {
        const DecodedTableEntry record = maker.make(type, layoutS);
        const OperationTableEntry words = encodeTableEntry(record, layoutS);
        // The register and parameter 0 must stay sign-extended 16-bit values. Parameter 1 uses all
        // 32 bits and needs no range check.
        ASSERT_GE(words.hReg, -32768);
        ASSERT_LE(words.hReg, 32767);
        ASSERT_GE(words.hParam0, -32768);
        ASSERT_LE(words.hParam0, 32767);
        DecodedTableEntry back;
        decodeTableEntry(back, words, layoutS);
        ASSERT_EQ(back, record) << "type " << type << " layout S " << layoutS << " sample " << i;
      }
    }
  }
}

// Every value of every narrow field on its own, so no edge of a range is left
// to chance.
TEST(TableCodecRoundTrip, EveryReferenceByteAndSelector) {
  for (std::int32_t number = 0; number <= 127; ++number) {
    for (std::uint8_t mark : {kFlagOff, kFlagOn}) {
      DecodedTableEntry r;
      r.wType = 30;
      r.wRef1No = mark ? number + 300 : number;
      r.boRef1Mon = mark;
      // The second number runs the opposite way, so the two bytes always differ and a swap would
      // show: marked 5 gives 305 and 422.
      r.wRef2No = mark ? 427 - number : 127 - number;
      r.boRef2Mon = mark;
      DecodedTableEntry back;
      decodeTableEntry(back, encodeTableEntry(r, false), false);
      ASSERT_EQ(back, r) << number;
    }
  }
  for (std::int32_t sel = 0; sel <= 255; ++sel) {
    DecodedTableEntry r;
    r.wType = 31;
    r.wCode31 = 1;
    r.wSel31 = sel;
    // Selector 0 takes plain data and any other selector a reference, so the record must be filled
    // to match or it would not come back.
    if (sel == 0) {
      r.wData = -7;
    } else {
      r.wRefNo = 301;
      r.boRefMon = kFlagOn;
    }
    DecodedTableEntry back;
    decodeTableEntry(back, encodeTableEntry(r, false), false);
    ASSERT_EQ(back, r) << sel;
  }
}

TEST(TableCodec, TypeNumberAboveFiveBitsDoesNotFitTheRegister) {
  DecodedTableEntry r;
  // 32 is bit 5, the M-function flag. Unmasked, it would turn the entry into type 0 with that flag
  // set.
  r.wType = 32;
  EXPECT_EQ(encodeTableEntry(r, false).hReg, 0) << "the editors refuse type 32 before encoding";
}

TEST(TableModel, StoresEntriesAndDecodesBelow64) {
  TableModel tables;
  tables.vStoreTableEntry(3, 5, 0x100, 0x85);
  EXPECT_EQ(tables.wTableMax, 3);
  EXPECT_EQ(tables.udDecodedTable[3].wRefNo, 305);

  // Entry 64 is the last index accepted, and it still raises wTableMax.
  tables.vStoreTableEntry(64, 5, 0, 0);
  EXPECT_EQ(tables.wTableMax, 64);
  EXPECT_EQ(tables.udTableEntries[64], (OperationTableEntry{5, 0, 0}));
  EXPECT_EQ(tables.udDecodedTable[64], DecodedTableEntry{}) << "entry 64 is stored raw only";

  // One index past each end: both are counted as rejected and leave wTableMax alone.
  tables.vStoreTableEntry(65, 1, 2, 3);
  tables.vStoreTableEntry(-1, 1, 2, 3);
  EXPECT_EQ(tables.wRejectedEntries, 2);
  EXPECT_EQ(tables.wTableMax, 64);

  tables.vStoreTableEntry(2, 16, 0, 0);
  EXPECT_EQ(tables.wTableMax, 64) << "only rises";
}

TEST(TableModel, FormatFollowsPortAndMotorType) {
  TableModel tables;
  tables.vSetTableFormat(true, 1);
  EXPECT_EQ(tables.boTableFormat, kFlagOn);
  DecodedTableEntry r;
  // No layout is passed, so the format set before decides. wSeitei is filled from this word only
  // in layout S.
  tables.vDecodeTableEntry(r, 3, 0x4009, 0);
  EXPECT_EQ(r.wSeitei, 1);
  tables.vSetTableFormat(false, 1);
  EXPECT_EQ(tables.boTableFormat, kFlagOff);
  tables.vSetTableFormat(true, 0);
  EXPECT_EQ(tables.boTableFormat, kFlagOff);
}

TEST(TableModel, TypeNamesReadAgainWithFewerTypes) {
  TableModel tables;
  // Each line holds the type number and four names; the second argument of csGetTableTypeName
  // picks the name, counted from 0.
  ASSERT_EQ(tables.loadTableNameText("1,位置決め,Positioning,定位,定位\r\n3,原点復帰,Homing,回原点,回原點\r\n"), 0);
  EXPECT_EQ(tables.wTableTypeMax, 3);
  EXPECT_EQ(tables.csGetTableTypeName(3, 1), "Homing");
  EXPECT_EQ(tables.csGetTableTypeName(3, 0), "原点復帰");
  EXPECT_EQ(tables.csGetTableTypeName(3, 3), "回原點");

  // A reload replaces the presence flags and recomputes wTableTypeMax, which can fall, unlike
  // wTableMax. Type 3 is gone, yet its names at index 2 and 3 are not cleared.
  ASSERT_EQ(tables.loadTableNameText("1,位置決め,Positioning,定位,定位\r\n"), 0);
  EXPECT_EQ(tables.udTableTypeNames[3].boPresent, kFlagOff);
  EXPECT_EQ(tables.csGetTableTypeName(3, 1), "");
  EXPECT_EQ(tables.csGetTableTypeName(3, 2), "回原点") << "the Chinese names keep their contents";
  EXPECT_EQ(tables.wTableTypeMax, 1);
}

TEST(TableModel, TypeNameFileRefusesBadLines) {
  TableModel tables;
  EXPECT_EQ(tables.loadTableNameText("33,a,b,c,d\r\n2,a,b\r\n-1,a,b,c,d\r\n4,J,E,C,T\r\n"), 0);
  EXPECT_EQ(tables.wRejectedLines, 3);
  EXPECT_EQ(tables.csGetTableTypeName(4, 1), "E");
  EXPECT_EQ(tables.csGetTableTypeName(33, 1), "");
  // A number that cannot be read makes the load itself fail, instead of adding a rejected line.
  EXPECT_EQ(tables.loadTableNameText("x,a,b,c,d\r\n"), -1);
}

}  // namespace
}  // namespace tev::model
