/*
 * Converts an operation table entry between its three packed words and separate fields. The type
 * in the low five bits of hReg decides how hParam0 and wParam1 are laid out, and for some types a
 * further field selects the form of wParam1. Decoding, encoding and the mask of named bits each
 * switch over the same types, so a change to a layout has to be made in all three. Bits outside
 * the mask are not decoded and do not survive decoding followed by encoding.
 */
#include "tool/services/model/table_codec.h"

namespace tev::model {
namespace {

// bits(0x140, 6, 3) gives 5. The count must stay below 32, since a shift by the full width is
// undefined.
std::uint32_t bits(std::uint32_t word, int low, int count) { return (word >> low) & ((1u << count) - 1u); }
std::int32_t field(std::uint32_t word, int low, int count) { return static_cast<std::int32_t>(bits(word, low, count)); }
std::uint8_t flagBit(std::uint32_t word, int bit) { return flagOf(((word >> bit) & 1u) != 0); }

// Cuts the value to its field so that it cannot spill into neighbouring bits: put(9, 3, 3) keeps 1
// and gives 8.
std::uint32_t put(std::int32_t value, int low, int count) {
  return (static_cast<std::uint32_t>(value) & ((1u << count) - 1u)) << low;
}
// Any nonzero value sets the bit, whereas a one-bit put would turn 2 into 0.
std::uint32_t putFlag(std::int32_t value, int bit) { return value != 0 ? (1u << bit) : 0u; }

// Bits 14-15 as a number: bit 15 counts 2, bit 14 counts 1.
std::uint32_t putTwoBitSel(std::int32_t value) {
  // A value outside 0 to 3 gives 0 and is not cut to two bits: 5 gives 0, where put would store 1.
  switch (value) {
    case 1: return 0x4000u;
    case 2: return 0x8000u;
    case 3: return 0xC000u;
    default: return 0u;
  }
}

// A reference byte holds a number in bits 0-6 and the monitor mark in bit 7. 0x85 gives
// kFirstMonitorNo + 5 with the mark set, 0x05 gives plain 5.
void decodeRef(std::uint32_t byte, std::int32_t& number, std::uint8_t& mark) {
  number = static_cast<std::int32_t>(byte & 0x7Fu);
  mark = flagOf((byte & 0x80u) != 0);
  if (mark) number += kFirstMonitorNo;
}

// Expects a marked number with kFirstMonitorNo already added, as decodeRef returns it. Only seven
// bits are kept.
std::uint32_t encodeRef(std::int32_t number, std::uint8_t mark) {
  if (mark) return (static_cast<std::uint32_t>(number - kFirstMonitorNo) & 0x7Fu) | 0x80u;
  return static_cast<std::uint32_t>(number) & 0x7Fu;
}

// Second reference, bits 8-15; with the mark set bits 15-31 are all set.
std::uint32_t encodeRef2(std::int32_t number, std::uint8_t mark) {
  // kFirstMonitorNo + 3 with the mark gives 0xFFFF8300. decodeRefPair reads only bits 8-15 of
  // this, so the upper half carries no further information.
  if (mark) return ((static_cast<std::uint32_t>(number - kFirstMonitorNo) & 0x7Fu) << 8) | 0xFFFF8000u;
  return (static_cast<std::uint32_t>(number) & 0x7Fu) << 8;
}

// The bits of the layouts that decodeTableEntry reads.
constexpr std::uint32_t kRegNamed = 0xFF7Fu;      // all but bit 7
constexpr std::uint32_t kLayoutSNamed = 0xFEF8u;  // bits 3-7 and 9-15
constexpr std::uint32_t kLayoutONamed = 0xFFF9u;  // all but bits 1-2
constexpr std::uint32_t kRefNamed = 0xFFu;        // one reference
constexpr std::uint32_t kRefPairNamed = 0xFFFFu;  // two references

void decodeRefPair(std::uint32_t p1, DecodedTableEntry& r) {
  decodeRef(bits(p1, 0, 8), r.wRef1No, r.boRef1Mon);
  decodeRef(bits(p1, 8, 8), r.wRef2No, r.boRef2Mon);
}

std::uint32_t encodeRefPair(const DecodedTableEntry& r) {
  return encodeRef(r.wRef1No, r.boRef1Mon) | encodeRef2(r.wRef2No, r.boRef2Mon);
}

// Bits 0-2 and 8 are left alone here. The absolute and incremental types keep the speed selection
// and the data type there, while homing does not use them.
void decodeLayoutS(std::uint32_t p0, DecodedTableEntry& r) {
  r.wSeitei = field(p0, 3, 3);
  r.wAccType = field(p0, 6, 1);
  r.wDecType = field(p0, 7, 1);
  r.wDir = field(p0, 9, 3);
  r.wAccSel = field(p0, 12, 2);
  r.wDecSel = field(p0, 14, 2);
}

std::uint32_t encodeLayoutS(const DecodedTableEntry& r) {
  return put(r.wSeitei, 3, 3) | putFlag(r.wAccType, 6) | putFlag(r.wDecType, 7) | put(r.wDir, 9, 3) |
         put(r.wAccSel, 12, 2) | putTwoBitSel(r.wDecSel);
}

// Bits 1-2 are not read, so encoding returns them as 0.
void decodeLayoutO(std::uint32_t p0, DecodedTableEntry& r) {
  r.wOrgDir = field(p0, 0, 1);
  r.wOrgSeitei = field(p0, 3, 3);
  r.wOrgAccType = field(p0, 6, 1);
  r.wOrgDecType = field(p0, 7, 1);
  r.wOrgSig1 = field(p0, 8, 1);
  r.wOrgSig2 = field(p0, 9, 1);
  r.wOrgSig3 = field(p0, 10, 1);
  r.wOrgSel = field(p0, 11, 1);
  r.wOrgAccSel = field(p0, 12, 2);
  r.wOrgDecSel = field(p0, 14, 2);
}

std::uint32_t encodeLayoutO(const DecodedTableEntry& r) {
  return putFlag(r.wOrgDir, 0) | put(r.wOrgSeitei, 3, 3) | putFlag(r.wOrgAccType, 6) | putFlag(r.wOrgDecType, 7) |
         putFlag(r.wOrgSig1, 8) | putFlag(r.wOrgSig2, 9) | putFlag(r.wOrgSig3, 10) | putFlag(r.wOrgSel, 11) |
         put(r.wOrgAccSel, 12, 2) | putTwoBitSel(r.wOrgDecSel);
}

void decodeSetParam(std::uint32_t p0, std::uint32_t p1, DecodedTableEntry& r) {
  r.wSetType = field(p0, 0, 4);
  r.wOpeCode = field(p0, 4, 4);
  r.wParamNo = field(p0, 8, 7);
  r.wEntry = field(p0, 15, 1);
  // The set type decides what word 1 means: a full value, one reference, a reference with a
  // comparison value, or two references. For types above 6 word 1 is not decoded.
  switch (r.wSetType) {
    case 0:
    case 2:
      r.wData = static_cast<std::int32_t>(p1);
      break;
    case 1:
    case 3:
      decodeRef(bits(p1, 0, 8), r.wRefNo, r.boRefMon);
      break;
    case 4:
    case 5:
      decodeRef(bits(p1, 0, 8), r.wCmpRefNo, r.boCmpRefMon);
      // The right shift keeps the sign: 0xFFFFFE05 gives the value -2, with reference 5 in the low
      // byte.
      r.wCmpValue = static_cast<std::int32_t>(p1) >> 8;  // signed 24-bit
      break;
    case 6:
      decodeRefPair(p1, r);
      break;
    default:
      break;
  }
}

std::uint32_t encodeSetParamWord1(const DecodedTableEntry& r) {
  switch (r.wSetType) {
    case 0:
    case 2: return static_cast<std::uint32_t>(r.wData);
    case 1:
    case 3: return encodeRef(r.wRefNo, r.boRefMon);
    case 4:
    // The counterpart of the signed shift: -2 with unmarked reference 5 gives 0xFFFFFE05. Bits of
    // the value beyond 24 are lost.
    case 5: return encodeRef(r.wCmpRefNo, r.boCmpRefMon) | put(r.wCmpValue, 8, 24);
    case 6: return encodeRefPair(r);
    default: return 0u;
  }
}

}  // namespace

// Writes only the fields that the entry's type uses. The others in r keep what they held, so a
// reused r can carry values of an earlier entry.
void decodeTableEntry(DecodedTableEntry& r, const OperationTableEntry& words, bool layoutS) {
  const auto reg = static_cast<std::uint32_t>(words.hReg);
  // The stored word may be sign-extended, so the copies of bit 15 above it are cut off. hReg needs
  // no cut, because no field of it is read above bit 15.
  const auto p0 = static_cast<std::uint32_t>(words.hParam0) & 0xFFFFu;
  const auto p1 = static_cast<std::uint32_t>(words.wParam1);

  r.wType = field(reg, 0, 5);
  r.boMFunc = flagBit(reg, 5);
  r.boMPara = flagBit(reg, 6);
  r.wNextTable = field(reg, 8, 6);
  r.boContinue = flagBit(reg, 14);
  r.boInPosition = flagBit(reg, 15);

  // layoutS matters for homing only; the absolute and incremental types use layout S in either
  // case.
  switch (r.wType) {
    case kTypeHoming:
      if (layoutS) {
        decodeLayoutS(p0, r);
      } else {
        decodeLayoutO(p0, r);
      }
      break;
    case kTypeAbsolute:
    case kTypeIncremental:
      r.wSpeedSel = field(p0, 0, 3);
      decodeLayoutS(p0, r);
      r.wDataType = field(p0, 8, 1);
      if (r.wDataType == 0) {
        r.wData = static_cast<std::int32_t>(p1);
      } else {
        decodeRef(bits(p1, 0, 8), r.wRefNo, r.boRefMon);
      }
      break;
    case kTypeDwell:
      // The word is taken as signed: 0xFFFE gives -2.
      r.wData16 = signExtend16(p0);
      break;
    case kTypeSetParam:
      decodeSetParam(p0, p1, r);
      break;
    case kTypeCondJump:
      r.wCondCode = field(p0, 0, 4);
      r.wTableNo = field(p0, 8, 6);
      decodeRefPair(p1, r);
      break;
    case kTypeCommand:
      r.wCode31 = field(p0, 0, 8);
      r.wSel31 = field(p0, 8, 8);
      // Word 1 is read only for code 1, where selection 0 means a direct value and any other
      // selection a reference.
      if (r.wCode31 == 1) {
        if (r.wSel31 == 0) {
          r.wData = static_cast<std::int32_t>(p1);
        } else {
          decodeRef(bits(p1, 0, 8), r.wRefNo, r.boRefMon);
        }
      }
      break;
    default:
      break;
  }
}

// Builds a mask with a 1 for each bit that decodeTableEntry reads for this type. Comparing two
// entries under it ignores bits that the fields cannot express.
OperationTableEntry namedTableBits(const DecodedTableEntry& r, bool layoutS) {
  std::uint32_t p0 = 0;
  std::uint32_t p1 = 0;
  // The type is cut to five bits as in encodeTableEntry, so both pick the same layout.
  switch (r.wType & 0x1F) {
    case kTypeHoming: p0 = layoutS ? kLayoutSNamed : kLayoutONamed; break;
    case kTypeAbsolute:
    case kTypeIncremental:
      p0 = 0xFFFFu;
      // Only the low byte counts for a reference; the rest of word 1 is not decoded.
      p1 = r.wDataType == 0 ? 0xFFFFFFFFu : kRefNamed;
      break;
    case kTypeDwell: p0 = 0xFFFFu; break;
    case kTypeSetParam:
      p0 = 0xFFFFu;
      switch (r.wSetType) {
        case 0:
        case 2:
        case 4:
        case 5: p1 = 0xFFFFFFFFu; break;
        case 1:
        case 3: p1 = kRefNamed; break;
        case 6: p1 = kRefPairNamed; break;
        default: break;
      }
      break;
    case kTypeCondJump:
      p0 = 0x3F0Fu;  // the condition in bits 0-3, the table in bits 8-13
      p1 = kRefPairNamed;
      break;
    case kTypeCommand:
      p0 = 0xFFFFu;
      if ((r.wCode31 & 0xFF) == 1) p1 = (r.wSel31 & 0xFF) == 0 ? 0xFFFFFFFFu : kRefNamed;
      break;
    default: break;
  }
  // The masks are not sign-extended. Combined by and with a stored word, they drop the copies of
  // its bit 15.
  return OperationTableEntry{static_cast<std::int32_t>(kRegNamed), static_cast<std::int32_t>(p0),
                             static_cast<std::int32_t>(p1)};
}

OperationTableEntry encodeTableEntry(const DecodedTableEntry& r, bool layoutS) {
  std::uint32_t reg = put(r.wType, 0, 5) | putFlag(r.boMFunc, 5) | putFlag(r.boMPara, 6) | put(r.wNextTable, 8, 6) |
                      putFlag(r.boContinue, 14) | putFlag(r.boInPosition, 15);
  std::uint32_t p0 = 0;
  std::uint32_t p1 = 0;

  switch (r.wType & 0x1F) {
    case kTypeHoming:
      p0 = layoutS ? encodeLayoutS(r) : encodeLayoutO(r);
      break;
    case kTypeAbsolute:
    case kTypeIncremental:
      // The three parts can be joined by or because encodeLayoutS leaves bits 0-2 and 8 clear.
      p0 = put(r.wSpeedSel, 0, 3) | encodeLayoutS(r) | putFlag(r.wDataType, 8);
      p1 = r.wDataType == 0 ? static_cast<std::uint32_t>(r.wData) : encodeRef(r.wRefNo, r.boRefMon);
      break;
    case kTypeDwell:
      p0 = static_cast<std::uint32_t>(r.wData16) & 0xFFFFu;
      break;
    case kTypeSetParam:
      p0 = put(r.wSetType, 0, 4) | put(r.wOpeCode, 4, 4) | put(r.wParamNo, 8, 7) | putFlag(r.wEntry, 15);
      p1 = encodeSetParamWord1(r);
      break;
    case kTypeCondJump:
      p0 = put(r.wCondCode, 0, 4) | put(r.wTableNo, 8, 6);
      p1 = encodeRefPair(r);
      break;
    case kTypeCommand:
      p0 = put(r.wCode31, 0, 8) | put(r.wSel31, 8, 8);
      // Code and selection are compared as the eight bits that p0 stores, so word 1 takes the form
      // that decoding will expect.
      if ((r.wCode31 & 0xFF) == 1) {
        p1 = (r.wSel31 & 0xFF) == 0 ? static_cast<std::uint32_t>(r.wData) : encodeRef(r.wRefNo, r.boRefMon);
      }
      break;
    default:
      break;
  }
  // Both 16-bit words are returned sign-extended: 0x8001 becomes -32767.
  return OperationTableEntry{signExtend16(reg), signExtend16(p0), static_cast<std::int32_t>(p1)};
}

}  // namespace tev::model
