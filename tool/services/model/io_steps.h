#pragma once
// The steps of the windows that read or write the drive's I/O settings (the
// I/O assignment window, the I/O monitor, the transfer windows' upload and
// restore), each one drive call, so that a window can take them one at a
// time with its events between them.
//
// Reads, in the drive's order: the assignment of every input bit, of every
// output bit, the logic of the inputs and of the outputs, then the initial
// words. Every read but the last moves a progress bar by one.
//
// The assignment write of a direction's bits: every bit written, except the
// last, which is read back first and written only when the drive holds
// another assignment.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/services/model/io_drive.h"
#include "tool/services/model/io_model.h"

namespace tev::model {

struct IoRead {
  enum class Kind { AssignBit, Logic, Init } kind = Kind::AssignBit;
  std::int16_t io = kIoDirIn;
  std::int32_t bit = 0;  // AssignBit: physical bit k, block k / 8, bit k % 8
  bool input() const { return io == kIoDirIn; }
  // Every read but the initial words moves the bar.
  bool movesBar() const { return kind != Kind::Init; }
  // The reads of one run of reads come in groups: the bits of a direction,
  // each logic map, the initial words.
  bool sameGroup(const IoRead& other) const { return kind == other.kind && io == other.io; }
};

// The reads for `inBits` input and `outBits` output bits (each held to 0-64),
// the initial words when `withInit`.
std::vector<IoRead> ioReads(std::int32_t inBits, std::int32_t outBits, bool withInit);

// Runs one read into `io`: 0, or -1 when it failed (see IoModel).
std::int32_t readIo(IoModel& io, DriveReader& drive, const IoRead& read, std::int32_t language);

// Texts of the I/O steps (language tables): a bit's name, and what a failed
// read missed.
inline constexpr std::int32_t kTextInputBit = 7700;   // "input bit %1 (block %2, bit %3)"
inline constexpr std::int32_t kTextOutputBit = 7701;  // "output bit %1 (block %2, bit %3)"
inline constexpr std::int32_t kTextAssignmentOf = 7740;
inline constexpr std::int32_t kTextInputLogic = 7741;
inline constexpr std::int32_t kTextOutputLogic = 7742;
inline constexpr std::int32_t kTextInitialValues = 7743;

// "input bit 3 (block 0, bit 3)", in the user's language.
std::string ioBitName(bool input, std::int32_t k);
// What a failed read did not get, in the user's language: "the assignment of
// input bit 3 (block 0, bit 3)", "the bit logic of the outputs", "the
// initial values of the logical inputs".
std::string ioReadName(const IoRead& read);

enum class IoBitWrite {
  Written,         // the drive took the bit
  Held,            // the last bit: the drive held it already, nothing written
  ReadBackFailed,  // the last bit: the read-back failed, nothing written
  Refused,         // the drive refused the write (`prompt` says why)
};

// Writes the assignment of physical bit (block, bit) of direction `io` as
// `record` holds it; `last` for the direction's last bit.
IoBitWrite writeIoAssignBit(IoDrive& drive, std::int16_t io, std::int16_t block, std::int16_t bit,
                            const IoAssign& record, bool last, std::string& prompt);

}  // namespace tev::model
