/*
 * Keeps the simulated drive's alarm lists and answers the commands that read, clear and stream
 * them. The state methods change the lists, small builders turn an entry into an answer body, and
 * the handlers look up the drive's AlarmState at the request and hand it to a builder.
 * Entry-by-entry reads depend on the order of calls: the first-entry command sends entry 0 and
 * sets the cursor to 1, and the next-entry command sends the entry at the cursor and moves it on.
 * The streams copy the list into records at the request, so later changes do not reach a stream
 * already started.
 */
#include "tests/drivesim/sim_alarms.h"

#include "tests/drivesim/drive_set.h"
#include "tests/drivesim/sim_drive.h"

#include <algorithm>
#include <cstring>

namespace tev::drivesim {

using link::COMMAND_TYPE1;

namespace {

// An alarm without a row in the data set counts as resettable, so a test can raise an unlisted
// code and still clear it.
bool resettable(const CurrentAlarm& a) {
  const AlarmRow* row = findAlarm(a.mainCode, a.subCode);
  return row == nullptr || std::strcmp(row->type, "T2") == 0;
}

}  // namespace

std::string alarmName(int mainCode, int subCode) {
  const AlarmRow* row = findAlarm(mainCode, subCode);
  // A longer name is cut to the prompt field, so alarm 41 arrives as "Encoder disc".
  return std::string(row ? row->name : "Alarm").substr(0, link::kShortTextSize);
}

void AlarmState::raise(int mainCode, int subCode, bool persistent) {
  // Codes alone decide what is a duplicate: raising a present alarm again keeps its old persistent
  // flag, yet still adds a history entry.
  const bool present = std::any_of(current.begin(), current.end(), [&](const CurrentAlarm& a) {
    return a.mainCode == mainCode && a.subCode == subCode;
  });
  if (!present) current.push_back({mainCode, subCode, persistent});
  // Inserting at the front keeps the newest entry first, so the resize below drops the oldest from
  // the back.
  history.insert(history.begin(), {mainCode, subCode, hours});
  if (history.size() > historyLimit) history.resize(historyLimit);
}

void AlarmState::reset() {
  std::erase_if(current, [](const CurrentAlarm& a) { return !a.persistent && resettable(a); });
}

void AlarmState::powerUp() {
  // The type plays no part here: a restart also clears alarms that reset() leaves. The history
  // survives.
  std::erase_if(current, [](const CurrentAlarm& a) { return !a.persistent; });
  currentCursor = historyCursor = 0;
}

bool AlarmState::majorFault() const {
  return std::any_of(current.begin(), current.end(), [](const CurrentAlarm& a) {
    const AlarmRow* row = findAlarm(a.mainCode, a.subCode);
    return row != nullptr && std::strcmp(row->kind, "K1") == 0;
  });
}

namespace {

// GetError / GetErrorNext: hData1 exists (1 or 0), wData1 main, wData2 sub, the name.
AnswerBody currentEntry(const AlarmState& a, std::size_t index) {
  // Past the end the fields go out as constructed, which the host reads as hData1 0 and no name.
  link::FrameFields f;
  if (index < a.current.size()) {
    const CurrentAlarm& e = a.current[index];
    f.h[0] = 1;
    f.w[0] = e.mainCode;
    f.w[1] = e.subCode;
    f.text = fieldText<link::kLongTextSize>(alarmName(e.mainCode, e.subCode));
  }
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

// GetErrorHis / GetErrorHisNext: as above with hData2 the hour stamp.
AnswerBody historyEntry(const AlarmState& a, std::size_t index) {
  link::FrameFields f;
  if (index < a.history.size()) {
    const HistoryEntry& e = a.history[index];
    f.h[0] = 1;
    f.h[1] = e.hours;
    f.w[0] = e.mainCode;
    f.w[1] = e.subCode;
    f.text = fieldText<link::kLongTextSize>(alarmName(e.mainCode, e.subCode));
  }
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

// The direct reads name entries from 1. GetErrorDirect: hData1 the entry
// number (0 when there is none), hData2 the count. GetErrorHisDirect: hData1
// the entry number in its high byte and the hour stamp's low byte in its low
// byte (0 when there is none), hData2 the count.
AnswerBody directEntry(const AlarmState& a, int number, bool ofHistory) {
  link::FrameFields f;
  const std::size_t count = ofHistory ? a.history.size() : a.current.size();
  f.h[1] = static_cast<std::int32_t>(count);
  // The lower bound is tested first, so a negative number never reaches the cast, where it would
  // become a huge index.
  if (number >= 1 && static_cast<std::size_t>(number) <= count) {
    const std::size_t i = static_cast<std::size_t>(number - 1);
    const int mainCode = ofHistory ? a.history[i].mainCode : a.current[i].mainCode;
    const int subCode = ofHistory ? a.history[i].subCode : a.current[i].subCode;
    // Entry 1 stamped 0x2B gives 1 << 8 | 0x2B = 0x012B.
    f.h[0] = ofHistory ? (number & 0xFF) << 8 | (a.history[i].hours & 0xFF) : number;
    f.w[0] = mainCode;
    f.w[1] = subCode;
    f.text = fieldText<link::kLongTextSize>(alarmName(mainCode, subCode));
  }
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

// A stream record of the queue or history upload: hData1 main code (0: no
// alarm), hData2 sub code, wData1 the hour stamp (history), the name.
AnswerBody uploadRecord(int mainCode, int subCode, int hours) {
  link::FrameFields f;
  f.h[0] = mainCode;
  f.h[1] = subCode;
  f.w[0] = hours;
  if (mainCode != 0) f.text = fieldText<link::kLongTextSize>(alarmName(mainCode, subCode));
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

StreamPlan uploadPlan(std::vector<AnswerBody> records) {
  // The drive asks for record 0 even of an empty plan, where at() would throw; an empty list
  // therefore sends one record with main code 0.
  if (records.empty()) records.push_back(uploadRecord(0, 0, 0));
  StreamPlan plan;
  // The count has to be taken before the next statement moves the vector into the closure, which
  // then owns the records for as long as the stream runs.
  plan.records = static_cast<int>(records.size());
  plan.record = [records = std::move(records)](int i) { return records.at(static_cast<std::size_t>(i)); };
  return plan;
}

}  // namespace

void installAlarmHandlers(SimDrive& drive) {
  drive.setHandler(0x4032, reacting([](SimDrive& d, const Request&) {
    AlarmState& a = d.state().alarms;
    a.currentCursor = 1;
    return Reaction::reply(currentEntry(a, 0));
  }));
  drive.setHandler(0x4033, reacting([](SimDrive& d, const Request&) {
    AlarmState& a = d.state().alarms;
    return Reaction::reply(currentEntry(a, a.currentCursor++));
  }));
  drive.setHandler(0x4034, reacting([](SimDrive& d, const Request&) {
    AlarmState& a = d.state().alarms;
    a.historyCursor = 1;
    return Reaction::reply(historyEntry(a, 0));
  }));
  drive.setHandler(0x4035, reacting([](SimDrive& d, const Request&) {
    AlarmState& a = d.state().alarms;
    return Reaction::reply(historyEntry(a, a.historyCursor++));
  }));
  drive.setHandler(0x4036, reacting([](SimDrive& d, const Request& r) {
    // Narrowing to a signed 16-bit value turns 0xFFFF into -1, which directEntry answers as no
    // entry.
    return Reaction::reply(directEntry(d.state().alarms, static_cast<std::int16_t>(r.h(0, COMMAND_TYPE1)), false));
  }));
  drive.setHandler(0x4037, reacting([](SimDrive& d, const Request& r) {
    return Reaction::reply(directEntry(d.state().alarms, static_cast<std::int16_t>(r.h(0, COMMAND_TYPE1)), true));
  }));
  // ClearError empties the history; ResetError clears the resettable alarms.
  drive.setHandler(0x4013, reacting([](SimDrive& d, const Request& r) {
    d.state().alarms.clearHistory();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x4004, reacting([](SimDrive& d, const Request& r) {
    d.state().alarms.reset();
    // syncStatus() rebuilds the status registers only after a marked change, and the alarms show
    // in those registers.
    d.markChanged();
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // The current-alarm queue and the history as streams, one alarm a record.
  drive.setHandler(0x1300, reacting([](SimDrive& d, const Request&) {
    std::vector<AnswerBody> records;
    // A current alarm carries no hour stamp, so its record sends 0.
    for (const CurrentAlarm& a : d.state().alarms.current) records.push_back(uploadRecord(a.mainCode, a.subCode, 0));
    return Reaction::streamOf(uploadPlan(std::move(records)));
  }));
  drive.setHandler(0x1301, reacting([](SimDrive& d, const Request&) {
    std::vector<AnswerBody> records;
    for (const HistoryEntry& h : d.state().alarms.history) records.push_back(uploadRecord(h.mainCode, h.subCode, h.hours));
    return Reaction::streamOf(uploadPlan(std::move(records)));
  }));
}

}  // namespace tev::drivesim
