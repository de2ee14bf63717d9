// A host of the link control TEV09PRO, built against the installed libraries
// only: it registers the control, creates it by its ProgID, opens a port and
// channel 0, reads and writes a parameter, gets the event of an Ev member and
// reads its answer, runs a text command, and lets everything go again. Each
// step is printed; the exit code is 0 when every step worked.
//
//   tev_link_host <COM port number> [parameter number, default 5] [hang-up]
//
// With "hang-up" the drive is one that goes quiet right after its answer to
// the adjustment string (the simulator's --fault hang-up-after=405F:0): the
// host then shows how it learns of a failed channel, as a host that asks
// GetCommandStatus before each request and waits while it answers busy.
//
// The port number is mapped to a device by the settings (Ports/COMn in
// user.reg of the settings folder; TEV_CONFIG_DIR moves that folder).
//
// The rules a host keeps (link/control/HOST.md, installed as share/doc/tevh6/HOST.md):
//  - the control belongs to the thread that created it: call it there;
//  - OpenPort needs a site whose apartment belongs to that thread;
//  - the events come only while that thread pumps the apartment, one at a
//    time, never during a synchronous member call.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/control/amp_client.h"
#include "link/frame/link_types.h"
#include "platform/automation/apartment.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/site.h"

namespace {

using namespace std::chrono_literals;
using tev::automation::succeeded;
using tev::link::RET_OK;
using tev::link::SINGLE_CH;
using tev::link::control::AmpClient;

int failures = 0;

bool step(const char* what, bool ok, const std::string& detail = {}) {
  std::printf("%-34s %s%s%s\n", what, ok ? "ok" : "FAILED", detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
  return ok;
}

std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Runs the apartment's messages (the control's events) until `done` holds or
// `limit` passes.
template <class Done>
bool pumpUntil(tev::automation::Apartment& apartment, Done done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    apartment.waitAndPump(10ms);
  }
  return true;
}

// A synchronous command's outputs after its inputs.
struct SyncTail {
  std::int16_t top = 0, main = 0, sub = 0;
  std::int32_t key = 0, rc = -1;
  std::u16string prompt;
};

std::string codes(const SyncTail& t) {
  return "rc " + std::to_string(t.rc) + ", error " + std::to_string(t.top) + "." + std::to_string(t.main) + "." +
         std::to_string(t.sub) + " " + narrow(t.prompt);
}

// Asks GetCommandStatus until it answers RET_OK, 50 ms apart while the
// events run, for at most 3000 ms: the busy rule of a host before a request.
bool waitWhileBusy(AmpClient& amp, tev::automation::Apartment& apartment, std::int32_t& status) {
  for (int waited = 0; waited <= 3000; waited += 50) {
    status = tev::link::RET_NG;
    amp.GetCommandStatus(SINGLE_CH, tev::link::TRANSIENT, &status);
    if (status == RET_OK) return true;
    pumpUntil(apartment, [] { return false; }, 50ms);
  }
  return false;
}

// The drive answers the adjustment string, then the line goes quiet: the
// answer stands, the channel has failed, and the host learns it from its
// next request (at once, nothing is sent) and from OnError.
void meetAFailedChannel(AmpClient& amp, tev::automation::Apartment& apartment, const std::vector<std::int32_t>& errors) {
  SyncTail a;
  amp.GetAdjustString(SINGLE_CH, &a.top, &a.main, &a.sub, &a.key, &a.rc, &a.prompt);
  step("GetAdjustString, then the line goes quiet", a.rc == RET_OK, codes(a));
  std::int32_t status = tev::link::RET_NG;
  const auto asked = std::chrono::steady_clock::now();
  const bool free = waitWhileBusy(amp, apartment, status);
  step("GetCommandStatus gives RET_OK or RET_NG", status == RET_OK || status == tev::link::RET_NG,
       std::to_string(status));
  if (!step("the busy rule lets the request go", free)) return;
  std::int16_t count = 0;
  std::int32_t exp = 0, value = 0;
  SyncTail t;
  amp.GetParam(SINGLE_CH, 5, 0, &count, &exp, &value, &t.top, &t.main, &t.sub, &t.key, &t.rc, &t.prompt);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  step("the request fails at once with the link's code", t.rc == tev::link::RET_ACK_TIMEOUT && took < 1000ms,
       codes(t) + " after " + std::to_string(took.count()) + " ms");
  const bool heard = pumpUntil(apartment, [&] { return !errors.empty(); }, 5s);
  step("OnError tells the same code", heard && errors.front() == tev::link::RET_ACK_TIMEOUT,
       heard ? std::to_string(errors.front()) : std::string("none"));
}

void driveTheControl(AmpClient& amp, tev::automation::Apartment& apartment, int port, int paramNo, bool hangUp) {
  std::vector<std::pair<std::int32_t, std::int32_t>> dataEvents;  // channel, key
  std::vector<std::int32_t> errors;                               // OnError codes
  auto sink = std::make_shared<tev::link::control::AmpEventSink>();
  sink->onDataRecieved = [&](std::int32_t ch, std::int32_t key) { dataEvents.emplace_back(ch, key); };
  sink->onOnError = [&](std::int32_t, std::int32_t code) { errors.push_back(code); };
  tev::automation::ConnectionPoint::Cookie cookie = 0;
  if (!step("advise an event sink", succeeded(amp.advise(sink, &cookie)))) return;

  std::int32_t rc = -1;
  step("put CycleTime 10 ms", succeeded(amp.put_CycleTime(10)));
  const bool opened = succeeded(amp.OpenPort(port, &rc)) && rc == RET_OK;
  if (!step("OpenPort", opened, "COM" + std::to_string(port) + ", rc " + std::to_string(rc))) return;
  const bool channel = succeeded(amp.OpenCh(SINGLE_CH, &rc)) && rc == RET_OK;
  if (step("OpenCh 0", channel, "rc " + std::to_string(rc))) {
    // Read, write (one up, or one down at the top of its range), read back,
    // and put the old value back.
    std::int16_t count = 0;
    std::int32_t exp = 0, value = 0;
    SyncTail t;
    amp.GetParam(SINGLE_CH, paramNo, 0, &count, &exp, &value, &t.top, &t.main, &t.sub, &t.key, &t.rc, &t.prompt);
    if (step("GetParam", t.rc == RET_OK, "#" + std::to_string(paramNo) + " = " + std::to_string(value))) {
      std::int32_t written = value + 1;
      SyncTail w;
      amp.SetParam(SINGLE_CH, paramNo, written, 0, 0, 0, &w.top, &w.main, &w.sub, &w.key, &w.rc, &w.prompt);
      if (w.rc != RET_OK) {
        written = value - 1;
        w = {};
        amp.SetParam(SINGLE_CH, paramNo, written, 0, 0, 0, &w.top, &w.main, &w.sub, &w.key, &w.rc, &w.prompt);
      }
      step("SetParam", w.rc == RET_OK, codes(w));
      std::int32_t readBack = 0;
      SyncTail r;
      amp.GetParam(SINGLE_CH, paramNo, 0, &count, &exp, &readBack, &r.top, &r.main, &r.sub, &r.key, &r.rc,
                   &r.prompt);
      step("GetParam reads the written value", r.rc == RET_OK && readBack == written, std::to_string(readBack));
      SyncTail back;
      amp.SetParam(SINGLE_CH, paramNo, value, 0, 0, 0, &back.top, &back.main, &back.sub, &back.key, &back.rc,
                   &back.prompt);
      step("SetParam puts the old value back", back.rc == RET_OK, codes(back));
    }

    // The Ev form: the answer comes as DataRecieved while the host pumps.
    std::int32_t key = 0;
    rc = -1;
    amp.GetParamEv(SINGLE_CH, paramNo, 0, &key, &rc);
    if (step("GetParamEv", rc == RET_OK, "key " + std::to_string(key))) {
      const bool arrived = pumpUntil(
          apartment, [&] { return !dataEvents.empty(); }, 5s);
      step("DataRecieved while pumping", arrived && dataEvents[0] == std::pair(SINGLE_CH + 0, key));
      std::int32_t type = 0, comNo = 0, w[5] = {};
      std::int16_t h[4] = {};
      std::u16string text;
      rc = -1;
      amp.GetResultData2(SINGLE_CH, key, 0, &type, &comNo, &h[0], &h[1], &h[2], &h[3], &w[0], &w[1], &w[2], &w[3],
                         &w[4], &rc, &text);
      step("GetResultData2 reads the answer", rc == RET_OK && w[0] == value, std::to_string(w[0]));
    }

    // A text command: the drive's version.
    std::int32_t textKey = 0;
    rc = -1;
    std::u16string prompt;
    amp.ExecTextCommand(SINGLE_CH, u"@44", &textKey, &rc, &prompt);
    step("ExecTextCommand @44", rc == RET_OK && prompt.starts_with(u"R1S"), narrow(prompt));

    if (hangUp) meetAFailedChannel(amp, apartment, errors);

    step("CloseCh 0", succeeded(amp.CloseCh(SINGLE_CH, &rc)) && rc == RET_OK);
  }
  step("ClosePort", succeeded(amp.ClosePort(&rc)) && rc == RET_OK);
  step("unadvise the sink", succeeded(amp.unadvise(cookie)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <COM port number> [parameter number] [hang-up]\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int paramNo = argc > 2 ? std::atoi(argv[2]) : 5;
  const bool hangUp = argc > 3 && std::string(argv[3]) == "hang-up";

  // Once, as an installer would: the control's classes into the class store.
  std::string error;
  if (!step("register " TEV_CONTROL_LIBRARY, succeeded(tev::automation::registerServerLibrary(TEV_CONTROL_LIBRARY, &error)),
            error)) {
    return 1;
  }
  {
    // This thread is the control's: its apartment goes to the control
    // through the site, and this thread pumps it for the events.
    const auto apartment = tev::automation::Apartment::create();
    const tev::automation::CreateResult created =
        tev::automation::ClassRegistry().createObject(tev::link::control::kAmpProgId);
    if (step("create TEV09PRO.Amp by its ProgID", static_cast<bool>(created), created.error)) {
      const auto withSite = tev::automation::query<tev::automation::ObjectWithSite>(created.object);
      if (step("give the control its site", withSite != nullptr)) {
        withSite->setSite(std::make_shared<tev::automation::SimpleClientSite>(apartment));
        AmpClient amp(created.object);
        driveTheControl(amp, *apartment, port, paramNo, hangUp);
      }
    }
  }  // the control, its sink and the apartment are let go here
  step("unregister the control", succeeded(tev::automation::unregisterServerLibrary(TEV_CONTROL_LIBRARY, &error)),
       error);
  std::printf("%s\n", failures == 0 ? "all steps worked" : "some steps failed");
  return failures == 0 ? 0 : 1;
}
