#pragma once
// The texts and messages that several windows use, by id (LANG and MSG
// tables). The mouse pointer codes are ui::kPointer* (tool/ui/menu_host.h).

#include <cstdint>

namespace tev::shell {

// "Reading from the drive...": the caption of a read's progress window.
inline constexpr std::int32_t kTextReadingDrive = 1114;
// "Writing": the caption of a write's progress window.
inline constexpr std::int32_t kTextWriting = 1115;
// "Communicating with the drive...".
inline constexpr std::int32_t kTextCommunicating = 1116;

// What a read that stopped before its data could not get: status word 1;
// the protected parameters, whose opening got no answer (the drive may have
// opened them) or whose request could not go out on the line.
inline constexpr std::int32_t kTextStatusWord1 = 7760;
inline constexpr std::int32_t kTextProtectedSilent = 7844;
inline constexpr std::int32_t kTextProtectedNotSent = 7845;
// What a read of the operation-table list (0x1202) could not get: the list
// came cut off, the drive answered with an error (with its text in %1), its
// start got no answer, or its request could not go out on the line.
inline constexpr std::int32_t kTextTableListCut = 7765;
inline constexpr std::int32_t kTextTableListError = 7768;
inline constexpr std::int32_t kTextTableListErrorSaid = 7769;
inline constexpr std::int32_t kTextTableListSilent = 7841;
inline constexpr std::int32_t kTextTableListNotSent = 7843;
// Status words 2 and 3 (the drive's values 321 and 322), as status word 1.
inline constexpr std::int32_t kTextStatusWord2 = 7909;
inline constexpr std::int32_t kTextStatusWord3 = 7910;

// The text of the status word of drive value `number` (320 to 322), or 0.
constexpr std::int32_t statusWordTextId(std::int32_t number) {
  return number == 320 ? kTextStatusWord1 : number == 321 ? kTextStatusWord2 : number == 322 ? kTextStatusWord3 : 0;
}

// The drive did not accept the write.
inline constexpr std::int32_t kMsgWriteRefused = 11;
// Windows that use the drive are open: close them and go on? (Yes, No)
inline constexpr std::int32_t kMsgCloseDriveWindows = 16;
// The drive restarts now to apply what was written.
inline constexpr std::int32_t kMsgRestart = 22;

}  // namespace tev::shell
