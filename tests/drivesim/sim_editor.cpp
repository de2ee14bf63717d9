/*
 * Wraps a drive's request handlers so that a chosen command is answered with an error instead of
 * being carried out. The wrappers read the drive's refusal switches when a request arrives, so a
 * test may change them after installation. A request that is not refused goes on to the handler
 * found when the wrapper was put in, so the command groups' own handlers must be there first.
 */
#include "tests/drivesim/sim_editor.h"

#include <optional>

#include "link/control/amp_enums.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_params.h"

namespace tev::drivesim {
namespace {

// The refusal's codes: top 1 (a refused command), main 0x2A.
constexpr std::uint8_t kTop = 1;
constexpr std::uint8_t kMain = 0x2A;

constexpr std::uint16_t kGetParam = 0x3000;
constexpr std::uint16_t kResetError = 0x4004;
constexpr std::uint16_t kRegistParam = 0x4010;
constexpr std::uint16_t kDriveCondition = 0x4040;
constexpr std::uint16_t kResetHold = 0x4061;
constexpr std::uint16_t kResetServo = 0x4062;
constexpr std::uint16_t kSecretParam = 0x4063;

// The sub code tells which command was refused, 0x01 to 0x08, since top and main are the same for
// all; both ResetHold errors share 0x06 and differ only in the prompt.
Reaction refusal(std::uint8_t sub, const std::string& prompt) {
  return Reaction::reply(AnswerBody::errorCodes(kTop, kMain, sub, prompt));
}

// Puts `check` in front of the handler of `code`: a check that gives no
// reaction hands the request on.
template <class Check>
void guard(SimDrive& drive, std::uint16_t code, Check check) {
  // Fetched before setHandler puts the guard in its place; the captured pointer keeps the earlier
  // handler alive.
  std::shared_ptr<RequestHandler> next = drive.handler(code);
  drive.setHandler(code, reacting([next, check](SimDrive& d, const Request& r) -> Reaction {
    if (auto refused = check(d.state().params.refusals, r)) return *refused;
    if (next) return next->start(d, r);
    // Without an earlier handler, a request that passes the check is still answered, with an echo
    // of itself.
    return Reaction::reply(AnswerBody::echo(r));
  }));
}

}  // namespace

void installEditorHandlers(SimDrive& drive) {
  guard(drive, kGetParam, [](const ParamRefusals& f, const Request& r) -> std::optional<Reaction> {
    // The number is read in the TYPE1 layout here, while the SetParam check reads it in the
    // default one.
    const auto it = f.get.find(r.h(0, link::COMMAND_TYPE1));
    if (it == f.get.end()) return std::nullopt;
    return refusal(0x01, it->second);
  });
  guard(drive, kSetParamCode, [](const ParamRefusals& f, const Request& r) -> std::optional<Reaction> {
    const auto it = f.set.find(r.h(0));
    if (it == f.set.end()) return std::nullopt;
    return refusal(0x02, it->second);
  });
  guard(drive, kSecretParam, [](const ParamRefusals& f, const Request& r) -> std::optional<Reaction> {
    // With only secretClose set, mode 1 passes and mode 0 is refused; secretParam refuses both.
    if (!f.secretParam && !(f.secretClose && r.h(0) == 0)) return std::nullopt;
    return refusal(0x03, "Secret NG");
  });
  guard(drive, kRegistParam, [](const ParamRefusals& f, const Request&) -> std::optional<Reaction> {
    if (!f.registParam) return std::nullopt;
    return refusal(0x04, "Regist NG");
  });
  guard(drive, kResetError, [](const ParamRefusals& f, const Request&) -> std::optional<Reaction> {
    if (!f.resetError) return std::nullopt;
    return refusal(0x05, "Reset NG");
  });
  guard(drive, kDriveCondition, [](const ParamRefusals& f, const Request&) -> std::optional<Reaction> {
    if (!f.driveCondition) return std::nullopt;
    return refusal(0x07, "Cond NG");
  });
  guard(drive, kResetServo, [](const ParamRefusals& f, const Request&) -> std::optional<Reaction> {
    if (!f.resetServo) return std::nullopt;
    return refusal(0x08, "Servo reset NG");
  });
  guard(drive, kResetHold, [](const ParamRefusals& f, const Request&) -> std::optional<Reaction> {
    switch (f.resetHold) {
      case ResetHoldOutcome::Restart: return std::nullopt;
      case ResetHoldOutcome::ErrorWithPrompt: return refusal(0x06, f.resetHoldPrompt);
      case ResetHoldOutcome::ErrorWithoutPrompt: return refusal(0x06, "");
    }
    // Reached only by a value outside the enumerators, which then counts as no refusal.
    return std::nullopt;
  });
}

}  // namespace tev::drivesim
