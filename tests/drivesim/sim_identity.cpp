/*
 * Builds the identification strings of a drive model and answers the commands that read them or
 * write the string registers. The handlers look into the drive's state at each request, so an
 * identity changed after they were installed shows in the next answer.
 */
#include "tests/drivesim/sim_identity.h"

#include "tests/drivesim/sim_drive.h"

#include <cstdio>

namespace tev::drivesim {

char interfaceLetter(Interface interface) {
  switch (interface) {
    case Interface::CcLink: return 'C';
    case Interface::Profibus: return 'P';
    case Interface::Mechatrolink: return 'M';
    case Interface::Pulse: return 'S';
  }
  // Reached only by a value outside the four cases. Without a default label the compiler can warn
  // when a new interface has no case.
  return 'S';
}

Identity Identity::of(const DriveModel& model, int powerWatts, const std::string& serial) {
  Identity id;
  const std::string family = familyName(model.family);
  id.driveId = "TEV" + family;
  char power[8];
  // The remainder keeps the field at four digits, which the character positions below rely on: 100
  // gives "0100", 12000 gives "2000".
  std::snprintf(power, sizeof power, "%04d", powerWatts % 10000);
  // Characters 1-4 "TEV-", 5-6 the family, 8-11 the power, 13-16 the
  // variant, 18 the interface letter.
  std::string variant = (model.variant + "    ").substr(0, 4);
  // The variant was padded or cut to four characters, so with a two-character family name the
  // interface letter lands on character 18.
  id.baseString = "TEV-" + family + "-" + power + "-" + variant + "-" + interfaceLetter(model.interface()) + "-A";
  id.adjustString = std::string("ADJ-") + power + "-R2-0415";
  id.stringRegisters = {"", "", "", serial.substr(0, 24)};
  return id;
}

namespace {

// String registers A to D: writes 0xA100, 0xA102, 0xA104, 0xA106, reads one above.
void installStringRegister(SimDrive& drive, int index) {
  const auto write = static_cast<std::uint16_t>(0xA100 + 2 * index);
  // The index is captured by value because the handler runs long after this function has returned.
  drive.setHandler(write, reacting([index](SimDrive& d, const Request& r) {
    d.state().identity.stringRegisters[static_cast<std::size_t>(index)] = r.text(link::COMMAND_TYPE2);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(static_cast<std::uint16_t>(write + 1), reacting([index](SimDrive& d, const Request&) {
    return Reaction::reply(AnswerBody::text24(d.state().identity.stringRegisters[static_cast<std::size_t>(index)]));
  }));
}

}  // namespace

void installIdentityHandlers(SimDrive& drive) {
  drive.setHandler(0x402C, reacting([](SimDrive& d, const Request&) {
    return Reaction::reply(AnswerBody::text24(d.state().identity.versionAnswer()));
  }));
  drive.setHandler(0x405E, reacting([](SimDrive& d, const Request&) {
    return Reaction::reply(AnswerBody::text24(d.state().identity.baseString));
  }));
  drive.setHandler(0x405F, reacting([](SimDrive& d, const Request&) {
    return Reaction::reply(AnswerBody::text24(d.state().identity.adjustString));
  }));
  for (int i = 0; i < 4; ++i) installStringRegister(drive, i);
}

}  // namespace tev::drivesim
