#pragma once
// What a drive job that did not run to its end tells the user: why it ended
// (asked to end at its next step, the link to the drive lost, a write the
// drive refused), what it wrote and what not, and what the drive may still
// hold (a mode left open, a parameter at its test value, a motion). Every
// job that writes several things builds its message here, so that they all
// read alike in every language.

#include <cstdint>
#include <string>
#include <vector>

namespace tev::shell {

enum class WorkEnd {
  Interrupted,  // asked to end at its next step (Stop, the close, a port change)
  LinkLost,     // the link to the drive was lost
  Refused,      // the drive did not accept a write
  NoConnection, // there was no connection to the drive: nothing went out
};

// What the drive acknowledged, what it refused, what was sent without an
// answer (the link went) and what was never sent: from the job's record of
// the drive's answers (WriteRecord), never from how far its loop got.
struct WorkReport {
  std::string work{};                   // what ran, as the user knows it
  std::vector<std::string> written{};    // what the drive acknowledged
  std::vector<std::string> refused{};    // what the drive refused
  std::vector<std::string> unknown{};    // sent when the link was lost: not known whether the drive took it
  std::vector<std::string> notWritten{}; // what was not sent
  std::vector<std::string> notes{};      // whole sentences: modes closed, what the drive may still hold
};

// The message: why the work ended, then "Written: ..." ("nothing" for an
// empty list, when any other list holds anything), what the drive did not
// accept, what is not known, "Not written: ..." (each only when its list
// holds anything), then the notes, one a line; after a lost link, last, that
// Init comes first (initFirstText()). Each list follows its own head and a
// colon, so that any item's name reads in it as it stands.
std::string workReportText(WorkEnd end, const WorkReport& report);

// Notes one a line. The advice that closes a note of what the drive may still
// hold ("Check the drive before going on.") is said once, by the last note
// that closes with it: the notes before it keep only what they tell.
std::string noteLines(const std::vector<std::string>& notes);

// The note of a job that opened the protected parameters and ended early:
// closed again, or they may still be open.
std::string protectedParamsNote(bool closed);

// Messages and texts of the reports.
inline constexpr std::int32_t kMsgWorkStillRunning = 49;  // %1 still works with the drive: wait
inline constexpr std::int32_t kMsgWorkInterrupted = 50;
inline constexpr std::int32_t kMsgWorkLinkLost = 51;
inline constexpr std::int32_t kMsgWorkRefused = 52;
inline constexpr std::int32_t kMsgWorkNoConnection = 162;
inline constexpr std::int32_t kMsgWorkWritten = 53;
inline constexpr std::int32_t kMsgWorkNotWritten = 54;
inline constexpr std::int32_t kMsgProtectedClosed = 55;
inline constexpr std::int32_t kMsgProtectedMayBeOpen = 56;
inline constexpr std::int32_t kMsgRightGivenBack = 63;  // the operation right back with the controller
inline constexpr std::int32_t kMsgRightMayBeHeld = 64;  // the operation right may still be with the PC
inline constexpr std::int32_t kMsgNotRestarted = 72;  // written, not restarted: takes effect at the next restart
inline constexpr std::int32_t kMsgDriveSaid = 74;     // "The drive said: %1"
inline constexpr std::int32_t kMsgNotAccepted = 57;   // "Not accepted by the drive: %1."
inline constexpr std::int32_t kMsgNotKnown = 65;      // "Not known whether the drive took it ...: %1."
inline constexpr std::int32_t kTextNothing = 7016;
inline constexpr std::int32_t kTextCheckDrive = 7017;  // "Check the drive before going on."
inline constexpr std::int32_t kTextStageRestart = 7014;  // "restart of the drive"
// The I/O writes' parts, as the reports name them (the I/O assignment
// window and the restores).
inline constexpr std::int32_t kTextStageAssignIn = 7204;   // "input assignment"
inline constexpr std::int32_t kTextStageAssignOut = 7205;
inline constexpr std::int32_t kTextStageStoreAssign = 7206;
inline constexpr std::int32_t kTextStageLogicIn = 7207;
inline constexpr std::int32_t kTextStageLogicOut = 7208;
inline constexpr std::int32_t kTextStageInitial = 7209;
inline constexpr std::int32_t kTextStageStoreInitial = 7210;
inline constexpr std::int32_t kTextBitNo = 7219;  // "bit %1": a physical bit
// A physical bit of the I/O assignment as the reports name it: by its block
// and bit, as the Writing window and the I/O windows do ("bit 1,3" for the
// twelfth bit).
std::string bitItemName(std::int32_t k);
inline constexpr std::int32_t kMsgAssignNotStored = 71;
inline constexpr std::int32_t kMsgInitialNotStored = 73;
// "the link to the drive was lost": a write's result in a log.
inline constexpr std::int32_t kTextLinkLost = 7216;

}  // namespace tev::shell
