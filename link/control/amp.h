#pragma once
// The link control Amp: the automation object through which the tool program
// reaches the drives. It owns the link engine from a successful OpenPort to
// ClosePort, hands the engine's findings to its host as the events of
// _IAmpEvents, persists CycleTime, and implements the core members of IAmp
// (port and channel handling, command status, result and error readers,
// driver status, link initialisation, NOP and the two counters). The drive
// commands are further overrides of IAmp's members (see iamp.h).
//
// Apartment-bound: create it, set its site and call it on the host's thread.
// Events are fired on that thread when the host pumps the apartment its site
// gives; OpenPort needs that apartment (it stands for the control's event
// window) and fails with E_UNEXPECTED without it.
//
// The drive commands are rows of the command tables (commands/): the control
// runs each through the synchronous, Ev or reset method form, reached by
// IAmp's invokeMember for every member without a body of its own.
//
// Every member returns S_OK and reports its outcome in its RET_CODE, except
// where noted. Shared rules: without an open port a member with a RET_CODE
// reports RET_NG; a channel below 0 or above 255 makes it return at once
// with nothing more written; a channel from 11 to 255 gives RET_NG.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "link/control/commands/command_row.h"
#include "link/control/commands/drive_request.h"
#include "link/control/iamp.h"
#include "link/engine/link_engine.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/persistence.h"
#include "platform/automation/server.h"
#include "platform/automation/site.h"

namespace tev::link::control {

using automation::HResult;

class Amp : public IAmp,
            public automation::ConnectionPointContainer,
            public automation::ObjectWithSite,
            public automation::PersistPropertyBag,
            public automation::SpecifyPropertyPages,
            public automation::ModuleObject,
            public std::enable_shared_from_this<Amp> {
 public:
  static constexpr std::int32_t kDefaultCycleTime = 10;
  static constexpr std::int32_t kDefaultBaudRate = 38400;
  // The control's natural size, 32 x 32 pixels, as its extent in 0.01 mm.
  static constexpr std::int32_t kNaturalExtent = 847;

  Amp();
  ~Amp() override;
  Amp(const Amp&) = delete;
  Amp& operator=(const Amp&) = delete;

  // ---- capabilities ----
  std::shared_ptr<automation::ConnectionPoint> findConnectionPoint(const automation::Guid& eventIid) override;
  void setSite(std::shared_ptr<automation::ClientSite> site) override;
  // Persisted: "_cx", "_cy" (the extent) and "Property" (CycleTime).
  HResult initNew() override;
  HResult load(const automation::PropertyBag& bag) override;
  HResult save(automation::PropertyBag& bag, bool clearDirty) override;
  // The page of the persisted property: AmpProp.
  std::vector<automation::Guid> propertyPages() const override;

  // ---- properties: stored here, handed to the engine at the next OpenPort ----
  // CycleTime takes kMinCycleTimeMs..kMaxCycleTimeMs (link_types.h); a put
  // outside that range, or a load of such a value, fails with E_INVALIDARG
  // and changes nothing.
  HResult get_CycleTime(std::int32_t* value) override;
  HResult put_CycleTime(std::int32_t value) override;
  HResult get_BaudRate(std::int32_t* value) override;
  HResult put_BaudRate(std::int32_t value) override;

  // ---- core members ----
  HResult OpenPort(std::int32_t hPort, std::int32_t* hpRetCode) override;
  HResult ClosePort(std::int32_t* hpRetCode) override;
  HResult OpenCh(std::int32_t hCh, std::int32_t* hpRetCode) override;
  HResult CloseCh(std::int32_t hCh, std::int32_t* hpRetCode) override;
  HResult GetCommandStatus(std::int32_t hCh, std::int32_t hType, std::int32_t* hpRetCode) override;
  HResult GetResultCode(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int32_t* hpRetCode) override;
  HResult GetResultData(TEV_IAMP_SIGNATURE(GetResultData)) override;
  HResult GetResultData2(TEV_IAMP_SIGNATURE(GetResultData2)) override;
  HResult GetErrorInfo(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int32_t* wpComNo,
                       std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
                       std::int32_t* hpRetCode, std::u16string* cspPrompt) override;
  HResult GetDriverStatus(std::int32_t hCh, std::int16_t* hpKST, std::int16_t* hpFIN, std::int16_t* hpMode,
                          std::int16_t* hpLgr, std::int32_t* wpReg1, std::int32_t* wpReg2, std::int32_t* wpReg3,
                          std::int32_t* hpRetCode) override;
  HResult Init(std::int32_t hCh, std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
               std::int32_t* hpKeyCode, std::int32_t* hpRetCode, std::u16string* cspPrompt) override;
  HResult SendNOP(std::int32_t hCh, std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
                  std::int32_t* hpKeyCode, std::int32_t* hpRetCode, std::u16string* cspPrompt) override;
  HResult GetRecvSize(std::int32_t* wpSize) override;
  HResult GetEventQue(std::int32_t* wpSize) override;

  // ---- text commands (text_commands.cpp) ----
  HResult ExecTextCommand(TEV_IAMP_SIGNATURE(ExecTextCommand)) override;
  HResult ExecTextCommandEv(TEV_IAMP_SIGNATURE(ExecTextCommandEv)) override;
  HResult CommandB2T(TEV_IAMP_SIGNATURE(CommandB2T)) override;

  // ---- for the command bodies and tests ----
  // The engine while a port is open, else null.
  LinkEngine* engine() const { return engine_.get(); }
  // Why the last OpenPort failed ("" after a success).
  const std::string& lastOpenError() const { return lastOpenError_; }
  // How the reset-type members pause before and between their link
  // initialisations (3000 ms, then up to five attempts 200 ms apart).
  const ResetTiming& resetTiming() const { return resetTiming_; }
  void setResetTiming(ResetTiming timing) { resetTiming_ = std::move(timing); }

 protected:
  // The drive commands of the command tables; anything else is not implemented.
  HResult invokeMember(automation::DispId dispid, std::span<const MemberArg> args) override;

 private:
  // What the channel rule makes of a member call: go on; refuse with RET_NG
  // (no port, or a channel from 11 to 255); return at once with nothing
  // written (a channel below 0 or above 255).
  enum class Admission { Go, Refuse, ReturnAtOnce };
  Admission admission(std::int32_t hCh) const;
  // The channel rule for a command member: true to go on; a refusal writes
  // KEY_NONE and RET_NG.
  bool admitCall(std::int32_t ch, const MemberArg& keyCode, const MemberArg& retCode) const;
  // Outputs of the two result readers; wpData5 is null for GetResultData.
  struct ResultOutputs {
    std::int32_t* type;
    std::int32_t* comNo;
    std::int16_t* h[4];
    std::int32_t* w[5];
    std::int32_t* retCode;
    std::u16string* text;
  };
  // The start that members with a RET_CODE share: false when the member is
  // done. Without a port, and for a channel from 11 to 255, the RET_CODE is
  // RET_NG (and the key, if given, KEY_NONE); for a channel below 0 or above
  // 255 nothing is written. True for a channel area of an open port.
  bool admit(std::int32_t hCh, std::int32_t* retCode, std::int32_t* keyCode = nullptr);
  HResult readResult(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, const ResultOutputs& out);
  // The method forms of the command tables' members (commands/command_members.cpp).
  HResult runSync(const CommandRow& row, std::span<const MemberArg> args);
  HResult runReset(const CommandRow& row, std::span<const MemberArg> args);
  HResult runEv(const CommandRow& row, std::span<const MemberArg> args);
  // Fires the event of one engine finding (on the host's thread). The
  // control stays alive until the firing returns, also when a handler drops
  // the host's last reference to it.
  void deliver(const LinkEvent& event);
  // Ends the link and forgets the engine (no-op without one).
  void destroyEngine();

  std::int32_t cycleTime_ = kDefaultCycleTime;
  std::int32_t baudRate_ = kDefaultBaudRate;
  std::int32_t extentX_ = kNaturalExtent;
  std::int32_t extentY_ = kNaturalExtent;
  std::unique_ptr<LinkEngine> engine_;
  // Where events go: the host's apartment, taken from the site by OpenPort
  // and given up by ClosePort (the control's event window).
  std::shared_ptr<automation::Apartment> eventApartment_;
  std::shared_ptr<automation::ClientSite> site_;
  std::shared_ptr<automation::ConnectionPoint> events_;
  std::string lastOpenError_;
  ResetTiming resetTiming_;
};

}  // namespace tev::link::control
