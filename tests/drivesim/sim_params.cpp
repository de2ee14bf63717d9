#include "tests/drivesim/sim_params.h"

#include "link/control/amp_enums.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

#include <algorithm>

namespace tev::drivesim {

using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

void ParamStore::load(const DriveModel& model) {
  entries_.clear();
  for (ParamDefinition& definition : paramsOf(model)) {
    ParamEntry e;
    e.value = e.stored = definition.def;
    e.definition = std::move(definition);
    entries_.push_back(std::move(e));
  }
  protectedOpen = false;
  registrations = 0;
  t0Ms = 10;
  sendEnabled = true;
  conditionWords = {};
  const bool linear = model.linear();
  base = {
      {0, {linear ? 1 : 0, link::DATA_DEC, false}},    // drive kind: 0 rotary, 1 linear
      {12, {0, link::DATA_DEC, true}},                 // home-dog option
      {22, {0, link::DATA_DEC, true}},
      {50, {0, link::DATA_HEX4, true}},                // motor type in bit 2
      {111, {linear ? 400 : 32, link::DATA_DEC, true}},  // rated torque (force), 0.1 N m (N)
      {112, {linear ? 500 : 5, link::DATA_DEC, true}},   // motor inertia (mass)
  };
  adjust.clear();
  for (int i = 0; i < 8; ++i) adjust[i] = {0, link::DATA_DEC, true};
  fieldbus.clear();
  for (int i = 0; i < 16; ++i) fieldbus[i] = {0, link::DATA_DEC, true};
  fieldbusMonitors.clear();
  for (int i = 0; i < 8; ++i) fieldbusMonitors[i] = {0, link::DATA_HEX4, false};
  // The CC-Link state word (station, baud rate, status and error bits).
  fieldbusMonitors[50] = {0, link::DATA_HEX8, false};
}

ParamEntry* ParamStore::find(int no) {
  for (ParamEntry& e : entries_)
    if (e.definition.no == no) return &e;
  return nullptr;
}

const ParamEntry* ParamStore::find(int no) const { return const_cast<ParamStore*>(this)->find(no); }

std::int32_t ParamStore::expOf(const ParamDefinition& definition) { return definition.bitRegister() ? link::DATA_HEX8 : link::DATA_DEC; }

const DriveError* ParamStore::set(int no, std::int32_t value) {
  ParamEntry* e = find(no);
  if (!e) {
    const auto monitors = monitorRows();
    const bool monitor = std::any_of(monitors.begin(), monitors.end(), [no](const MonitorRow& m) { return m.no == no; });
    return monitor ? &err::kReadOnly : &err::kNoSuchNumber;
  }
  if (!visible(*e)) return &err::kProtected;
  if (!e->definition.bitRegister() && (value < e->definition.min || value > e->definition.max)) return &err::kOutOfRange;
  e->value = value;
  return nullptr;
}

std::optional<std::int32_t> ParamStore::get(int no, const DriveError** error) const {
  const ParamEntry* e = find(no);
  const DriveError* refusal = !e ? &err::kNoSuchNumber : !visible(*e) ? &err::kProtected : nullptr;
  if (error) *error = refusal;
  if (refusal) return std::nullopt;
  return e->value;
}

std::int32_t ParamStore::valueOr(int no, std::int32_t fallback) const {
  const ParamEntry* e = find(no);
  return e ? e->value : fallback;
}

void ParamStore::registerAll() {
  for (ParamEntry& e : entries_) e.stored = e.value;
  ++registrations;
}

void ParamStore::powerUp() {
  for (ParamEntry& e : entries_) e.value = e.stored;
  protectedOpen = false;
  t0Ms = 10;  // the drive starts at its default link cycle
}

void ParamStore::factoryReset() {
  for (ParamEntry& e : entries_) e.value = e.stored = e.definition.def;
}

namespace {

// Option byte of the parameter commands (hData2, low byte).
constexpr std::uint16_t kDataMode1 = 0x01;  // SetParam: boDataMode; CalcParam: boDataMode1
constexpr std::uint16_t kDataMode2 = 0x02;  // CalcParam: boDataMode2

// A value argument: the value itself, or with its reference mark the value
// of the parameter or monitor it names.
std::optional<std::int32_t> argument(const DriveState& s, std::int32_t v, bool reference) {
  if (!reference) return v;
  return s.valueOf(v);
}

std::optional<std::int64_t> calculate(std::int32_t op, std::int64_t a, std::int64_t b, const DriveError** error) {
  switch (op) {
    case link::OPERATOR_EQU: return a;
    case link::OPERATOR_ADD: return a + b;
    case link::OPERATOR_SUB: return a - b;
    case link::OPERATOR_MUL: return a * b;
    case link::OPERATOR_DIV:
    case link::OPERATOR_REM:
      if (b == 0) {
        *error = &err::kDivideByZero;
        return std::nullopt;
      }
      return op == link::OPERATOR_DIV ? a / b : a % b;
    case link::OPERATOR_BIT_AND: return a & b;
    case link::OPERATOR_BIT_OR: return a | b;
    default: *error = &err::kBadOperator; return std::nullopt;
  }
}

// The layout-0 answer of a numbered table read (BPR, APR, CPR, CMR):
// hData1 the number, hData2 the display form, wData1 the value.
Reaction readNumbered(const std::map<int, NumberedValue>& table, int no) {
  auto it = table.find(no);
  if (it == table.end()) return refuse(err::kNoSuchNumber);
  link::FrameFields f;
  f.h[0] = no;
  f.h[1] = it->second.exp;
  f.w[0] = it->second.value;
  return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
}

Reaction writeNumbered(std::map<int, NumberedValue>& table, const Request& r) {
  auto it = table.find(r.h(0));
  if (it == table.end()) return refuse(err::kNoSuchNumber);
  if (!it->second.writable) return refuse(err::kReadOnly);
  it->second.value = r.w(0);
  return Reaction::reply(AnswerBody::echo(r));
}

}  // namespace

void installParamHandlers(SimDrive& drive) {
  // SetParam: hData1 number, hData2 options, wData1 value.
  drive.setHandler(kSetParamCode, reacting([](SimDrive& d, const Request& r) {
    DriveState& s = d.state();
    const auto value = argument(s, r.w(0), (r.h(1) & kDataMode1) != 0);
    if (!value) return refuse(err::kNoSuchNumber);
    if (const DriveError* e = s.params.set(r.h(0), *value)) return refuse(*e);
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // CalcParam: hData1 number, hData2 options, hData3 operator, wData1 and wData2 operands.
  drive.setHandler(0x2400, reacting([](SimDrive& d, const Request& r) {
    DriveState& s = d.state();
    const auto a = argument(s, r.w(0), (r.h(1) & kDataMode1) != 0);
    const auto b = argument(s, r.w(1), (r.h(1) & kDataMode2) != 0);
    if (!a || !b) return refuse(err::kNoSuchNumber);
    const DriveError* error = nullptr;
    const auto result = calculate(static_cast<std::int16_t>(r.h(2)), *a, *b, &error);
    if (!result) return refuse(*error);
    if (*result < INT32_MIN || *result > INT32_MAX) return refuse(err::kOutOfRange);
    if (const DriveError* e = s.params.set(r.h(0), static_cast<std::int32_t>(*result))) return refuse(*e);
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // GetParam: a parameter or monitor; hData1 the number, hData2 the display
  // form, wData1 the value, the text its name (12 bytes).
  drive.setHandler(0x3000, reacting([](SimDrive& d, const Request& r) {
    const DriveState& s = d.state();
    const int no = r.h(0, COMMAND_TYPE1);
    link::FrameFields f;
    f.h[0] = no;
    if (no < 300) {
      const DriveError* error = nullptr;
      const auto value = s.params.get(no, &error);
      if (!value) return refuse(*error);
      const ParamEntry* e = s.params.find(no);
      f.h[1] = ParamStore::expOf(e->definition);
      f.w[0] = *value;
      f.text = fieldText<link::kLongTextSize>(e->definition.name.substr(0, link::kShortTextSize));
    } else {
      const auto name = s.monitorName(no);
      const auto value = s.valueOf(no);
      if (!name || !value) return refuse(err::kNoSuchNumber);
      f.h[1] = DriveState::monitorExp(no);
      f.w[0] = *value;
      f.text = fieldText<link::kLongTextSize>(name->substr(0, link::kShortTextSize));
    }
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE1, f));
  }));
  // RegistParam: working values into non-volatile memory; the write takes a few ticks.
  drive.setHandler(0x4010, reacting([](SimDrive& d, const Request& r) {
    d.state().params.registerAll();
    return Reaction::reply(AnswerBody::echo(r), 3);
  }));
  // SecretParam: hData1 1 opens, 0 closes the protected parameters.
  drive.setHandler(0x4063, reacting([](SimDrive& d, const Request& r) {
    const std::uint16_t mode = r.h(0);
    if (mode > 1) return refuse(err::kOutOfRange);
    d.state().params.protectedOpen = mode == 1;
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // AdjustLimit: the drive's limit adjustment runs a while, then answers.
  drive.setHandler(0x400E, transient(10));
  // GetDrvCondition: wData1 the option; four raw words back.
  drive.setHandler(0x4040, reacting([](SimDrive& d, const Request&) {
    link::FrameFields f;
    std::copy(d.state().params.conditionWords.begin(), d.state().params.conditionWords.end(), f.w.begin());
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  // The link cycle T0 in ms, and the send enable.
  drive.setHandler(0x0110, reacting([](SimDrive& d, const Request&) {
    link::FrameFields f;
    f.w[0] = d.state().params.t0Ms;
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  drive.setHandler(0x0111, reacting([](SimDrive& d, const Request& r) {
    const std::int32_t t0 = r.w(0);
    if (t0 < 1 || t0 > 1000) return refuse(err::kOutOfRange);
    d.state().params.t0Ms = t0;
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x0102, reacting([](SimDrive& d, const Request& r) {
    d.state().params.sendEnabled = true;
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x0103, reacting([](SimDrive& d, const Request& r) {
    d.state().params.sendEnabled = false;
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // AllReset: with the right guard number the parameters go back to their
  // defaults and the drive restarts without answering.
  drive.setHandler(0x405A, reacting([](SimDrive& d, const Request& r) {
    ParamStore& p = d.state().params;
    if (r.h(0) != static_cast<std::uint16_t>(p.allResetGuard)) return refuse(err::kBadGuard);
    p.factoryReset();
    return Reaction::restartAfter(50);
  }));
  // Base, adjustment and fieldbus parameters by number.
  drive.setHandler(0xA201, reacting([](SimDrive& d, const Request& r) { return readNumbered(d.state().params.base, r.h(0)); }));
  drive.setHandler(0xA200, reacting([](SimDrive& d, const Request& r) { return writeNumbered(d.state().params.base, r); }));
  drive.setHandler(0xA301, reacting([](SimDrive& d, const Request& r) { return readNumbered(d.state().params.adjust, r.h(0)); }));
  drive.setHandler(0xA300, reacting([](SimDrive& d, const Request& r) { return writeNumbered(d.state().params.adjust, r); }));
  drive.setHandler(0x9101, reacting([](SimDrive& d, const Request& r) { return readNumbered(d.state().params.fieldbus, r.h(0)); }));
  drive.setHandler(0x9100, reacting([](SimDrive& d, const Request& r) { return writeNumbered(d.state().params.fieldbus, r); }));
  drive.setHandler(0x9102, reacting([](SimDrive& d, const Request& r) {
    return readNumbered(d.state().params.fieldbusMonitors, r.h(0));
  }));
}

}  // namespace tev::drivesim
