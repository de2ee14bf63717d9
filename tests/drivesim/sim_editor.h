#pragma once
// What the parameter editor's tests make the simulated drive refuse: the
// reads and writes of single parameters (an error answer with a prompt), the
// protected-parameter mode, the store into non-volatile memory, the drive
// condition words and ResetError, and the outcome of ResetHold (0x4061): the
// restart, or an error answer with or without a prompt. The switches live on
// the parameter store (ParamStore::refusals); installEditorHandlers puts the
// checks in front of the command groups' own handlers.

#include <map>
#include <string>

namespace tev::drivesim {

class SimDrive;

enum class ResetHoldOutcome {
  Restart,             // the drive restarts (silent, then powers up)
  ErrorWithPrompt,     // refused with the prompt `resetHoldPrompt`
  ErrorWithoutPrompt,  // refused with an empty prompt
};

struct ParamRefusals {
  std::map<int, std::string> get;  // GetParam of the number: refused with this prompt
  std::map<int, std::string> set;  // SetParam of the number: refused with this prompt
  bool secretParam = false;        // SecretParam refused
  bool secretClose = false;        // SecretParam mode 0 (the closing) refused; the opening is taken
  bool registParam = false;        // RegistParam refused
  bool resetError = false;         // ResetError refused
  bool driveCondition = false;     // GetDrvCondition refused
  bool resetServo = false;         // ResetServo refused: the drive does not restart
  ResetHoldOutcome resetHold = ResetHoldOutcome::Restart;
  std::string resetHoldPrompt = "Hold failed";
};

// Installs the checks over the handlers already installed (call after them).
void installEditorHandlers(SimDrive& drive);

}  // namespace tev::drivesim
