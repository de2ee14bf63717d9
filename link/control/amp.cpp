#include "link/control/amp.h"

#include <span>
#include <utility>

#include "link/control/amp_events.h"
#include "link/control/text_field.h"
#include "link/frame/link_types.h"

namespace tev::link::control {

// The type library's enumerations and the engine's must agree.
#define TEV_AMP_CHECK_ITEM(name, value) static_assert(::tev::link::name == (value), #name);
#define TEV_AMP_CHECK_ENUM(name) TEV_AMP_ITEMS_##name(TEV_AMP_CHECK_ITEM)
TEV_AMP_ENGINE_ENUMS(TEV_AMP_CHECK_ENUM)
#undef TEV_AMP_CHECK_ENUM
#undef TEV_AMP_CHECK_ITEM

namespace {

using automation::failed;
using automation::S_OK;
using automation::succeeded;

// The channel rule of every member: outside 0 to 255 the member returns at
// once with nothing more written; 11 to 255 names no channel area.
enum class ChannelRule { Valid, NoChannelArea, ReturnAtOnce };

ChannelRule channelRule(std::int32_t ch) {
  if (ch < 0 || ch > 255) return ChannelRule::ReturnAtOnce;
  return validChannel(ch) ? ChannelRule::Valid : ChannelRule::NoChannelArea;
}

std::int32_t retCodeOf(int engineResult) { return engineResult == 0 ? RET_OK : RET_NG; }

std::int32_t commandCodeOf(std::int32_t mainCode, std::int32_t subCode) { return mainCode * 256 + subCode; }

}  // namespace

Amp::Amp() : events_(std::make_shared<automation::ConnectionPoint>(kIidAmpEvents)) {}

Amp::~Amp() { destroyEngine(); }

// ---- capabilities -------------------------------------------------------------------

std::shared_ptr<automation::ConnectionPoint> Amp::findConnectionPoint(const automation::Guid& eventIid) {
  return eventIid == events_->iid() ? events_ : nullptr;
}

void Amp::setSite(std::shared_ptr<automation::ClientSite> site) { site_ = std::move(site); }

HResult Amp::initNew() {
  cycleTime_ = kDefaultCycleTime;
  extentX_ = kNaturalExtent;
  extentY_ = kNaturalExtent;
  return S_OK;
}

HResult Amp::load(const automation::PropertyBag& bag) {
  automation::Variant v;
  std::int32_t cx = extentX_;
  std::int32_t cy = extentY_;
  std::int32_t cycle = cycleTime_;
  if (succeeded(bag.read("_cx", v)) && failed(v.as(cx))) return automation::E_INVALIDARG;
  if (succeeded(bag.read("_cy", v)) && failed(v.as(cy))) return automation::E_INVALIDARG;
  if (succeeded(bag.read("Property", v)) && (failed(v.as(cycle)) || !validCycleTime(cycle))) {
    return automation::E_INVALIDARG;
  }
  extentX_ = cx;
  extentY_ = cy;
  cycleTime_ = cycle;
  return S_OK;
}

HResult Amp::save(automation::PropertyBag& bag, bool) {
  bag.write("_cx", automation::Variant(extentX_));
  bag.write("_cy", automation::Variant(extentY_));
  bag.write("Property", automation::Variant(cycleTime_));
  return S_OK;
}

std::vector<automation::Guid> Amp::propertyPages() const { return {kClsidAmpProp}; }

// ---- properties -------------------------------------------------------------------------

HResult Amp::get_CycleTime(std::int32_t* value) {
  *value = cycleTime_;
  return S_OK;
}

HResult Amp::put_CycleTime(std::int32_t value) {
  // Every time-out of the link is a multiple of the cycle: a value outside
  // kMinCycleTimeMs..kMaxCycleTimeMs is refused and the property keeps its value.
  if (!validCycleTime(value)) {
    automation::setErrorDescription(cycleTimeRangeText());
    return automation::E_INVALIDARG;
  }
  cycleTime_ = value;
  return S_OK;
}

HResult Amp::get_BaudRate(std::int32_t* value) {
  *value = baudRate_;
  return S_OK;
}

HResult Amp::put_BaudRate(std::int32_t value) {
  baudRate_ = value;
  return S_OK;
}

// ---- port and channels ------------------------------------------------------------------

HResult Amp::OpenPort(std::int32_t hPort, std::int32_t* hpRetCode) {
  // The site is the host's code, which may release the control: it stays
  // until this call returns.
  const std::shared_ptr<Amp> self = weak_from_this().lock();
  if (!eventApartment_) {
    // The events' way to the host: the apartment of the host's thread.
    auto apartment = site_ ? site_->apartment() : nullptr;
    if (!apartment || !apartment->isOwnerThread() || apartment->closed()) {
      lastOpenError_ = "The control has no apartment of the calling thread to deliver its events to.";
      return automation::E_UNEXPECTED;
    }
    eventApartment_ = std::move(apartment);
  }
  destroyEngine();
  auto engine = std::make_unique<LinkEngine>();
  const int opened = engine->OpenLink(
      hPort, baudRate_, eventApartment_, [this](const LinkEvent& e) { deliver(e); }, cycleTime_);
  if (opened != 0) {
    lastOpenError_ = engine->lastOpenError();
    eventApartment_.reset();
    *hpRetCode = RET_NG;
    return S_OK;
  }
  lastOpenError_.clear();
  engine_ = std::move(engine);
  *hpRetCode = RET_OK;
  return S_OK;
}

HResult Amp::ClosePort(std::int32_t* hpRetCode) {
  if (!engine_) {
    *hpRetCode = RET_NG;
    return S_OK;
  }
  destroyEngine();
  eventApartment_.reset();
  *hpRetCode = RET_OK;
  return S_OK;
}

void Amp::destroyEngine() {
  if (!engine_) return;
  // Taken out first: a host handler that runs inside CloseLink finds no engine.
  std::unique_ptr<LinkEngine> engine = std::move(engine_);
  engine->CloseLink();
}

Amp::Admission Amp::admission(std::int32_t hCh) const {
  if (!engine_) return Admission::Refuse;
  switch (channelRule(hCh)) {
    case ChannelRule::ReturnAtOnce: return Admission::ReturnAtOnce;
    case ChannelRule::NoChannelArea: return Admission::Refuse;
    case ChannelRule::Valid: break;
  }
  return Admission::Go;
}

bool Amp::admit(std::int32_t hCh, std::int32_t* retCode, std::int32_t* keyCode) {
  switch (admission(hCh)) {
    case Admission::ReturnAtOnce:
      return false;
    case Admission::Refuse:
      if (keyCode) *keyCode = KEY_NONE;
      *retCode = RET_NG;
      return false;
    case Admission::Go:
      break;
  }
  return true;
}

HResult Amp::OpenCh(std::int32_t hCh, std::int32_t* hpRetCode) {
  if (admit(hCh, hpRetCode)) *hpRetCode = retCodeOf(engine_->OpenChannel(hCh));
  return S_OK;
}

HResult Amp::CloseCh(std::int32_t hCh, std::int32_t* hpRetCode) {
  if (admit(hCh, hpRetCode)) *hpRetCode = retCodeOf(engine_->CloseChannel(hCh));
  return S_OK;
}

// ---- command status, results, errors --------------------------------------------------------

HResult Amp::GetCommandStatus(std::int32_t hCh, std::int32_t hType, std::int32_t* hpRetCode) {
  if (!admit(hCh, hpRetCode)) return S_OK;
  if (engine_->IsChannelOpen(hCh) != 0) {
    *hpRetCode = RET_NG;
    return S_OK;
  }
  // Only looks: nothing is reserved. A failed channel answers as any other
  // (RET_OK or RET_NG only): a host that waits while it is busy then sends
  // its request, which fails at once, unsent, with the channel's failure code.
  const int key = engine_->ClaimKey(hCh, hType != 0 ? CYCLIC : TRANSIENT, false);
  *hpRetCode = key >= KEY1 ? RET_OK : RET_NG;
  return S_OK;
}

HResult Amp::GetResultCode(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int32_t* hpRetCode) {
  if (admit(hCh, hpRetCode)) *hpRetCode = retCodeOf(engine_->AnswerKind(hCh, hKeyCode, wCount));
  return S_OK;
}

HResult Amp::GetResultData(TEV_IAMP_SIGNATURE(GetResultData)) {
  return readResult(hCh, hKeyCode, wCount,
                    {hpType,
                     wpComNo,
                     {hpData1, hpData2, hpData3, hpData4},
                     {wpData1, wpData2, wpData3, wpData4, nullptr},
                     hpRetCode,
                     cspBuf});
}

HResult Amp::GetResultData2(TEV_IAMP_SIGNATURE(GetResultData2)) {
  return readResult(hCh, hKeyCode, wCount,
                    {hpType,
                     wpComNo,
                     {hpData1, hpData2, hpData3, hpData4},
                     {wpData1, wpData2, wpData3, wpData4, wpData5},
                     hpRetCode,
                     cspBuf});
}

HResult Amp::readResult(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, const ResultOutputs& out) {
  if (!admit(hCh, out.retCode)) return S_OK;
  // Fields the answer's layout does not carry keep the caller's values.
  DataAnswer answer;
  for (int i = 0; i < 4; ++i) answer.h[i] = *out.h[i];
  for (int i = 0; i < 5; ++i) answer.w[i] = out.w[i] ? *out.w[i] : 0;
  if (engine_->ReadData(hCh, hKeyCode, wCount, answer) != 0) {
    *out.retCode = RET_NG;
    return S_OK;
  }
  *out.type = answer.type;
  *out.comNo = commandCodeOf(answer.mainCode, answer.subCode);
  for (int i = 0; i < 4; ++i) *out.h[i] = answer.h[i];
  for (int i = 0; i < 5; ++i) {
    if (out.w[i]) *out.w[i] = answer.w[i];
  }
  *out.text = decodeTextField(std::span(answer.text).first(answer.textSize));
  *out.retCode = RET_OK;
  return S_OK;
}

HResult Amp::GetErrorInfo(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int32_t* wpComNo,
                          std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
                          std::int32_t* hpRetCode, std::u16string* cspPrompt) {
  if (!admit(hCh, hpRetCode)) return S_OK;
  ErrorAnswer error;
  if (engine_->ReadError(hCh, hKeyCode, wCount, error) != 0) {
    *hpRetCode = RET_NG;
    return S_OK;
  }
  *wpComNo = commandCodeOf(error.mainCode, error.subCode);
  *hpTopCode = error.topCode;
  *hpMainCode = error.mainError;
  *hpSubCode = error.subError;
  *cspPrompt = decodeTextField(error.prompt);
  *hpRetCode = RET_OK;
  return S_OK;
}

HResult Amp::GetDriverStatus(std::int32_t hCh, std::int16_t* hpKST, std::int16_t* hpFIN, std::int16_t* hpMode,
                             std::int16_t* hpLgr, std::int32_t* wpReg1, std::int32_t* wpReg2, std::int32_t* wpReg3,
                             std::int32_t* hpRetCode) {
  if (!admit(hCh, hpRetCode)) return S_OK;
  DriverStatus status;
  if (engine_->ReadDriverStatus(hCh, status) != 0) {
    *hpRetCode = RET_NG;
    return S_OK;
  }
  *hpKST = status.kst;
  *hpFIN = status.fin;
  *hpMode = status.mode;
  *hpLgr = status.lgr;
  *wpReg1 = status.reg1;
  *wpReg2 = status.reg2;
  *wpReg3 = status.reg3;
  *hpRetCode = RET_OK;
  return S_OK;
}

// ---- link initialisation and NOP -----------------------------------------------------------

HResult Amp::Init(std::int32_t hCh, std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
                  std::int32_t* hpKeyCode, std::int32_t* hpRetCode, std::u16string*) {
  *hpTopCode = 0;
  *hpMainCode = 0;
  *hpSubCode = 0;
  if (!admit(hCh, hpRetCode, hpKeyCode)) return S_OK;
  *hpKeyCode = KEY_NONE;
  // Rebuilds the channel area and runs the INI exchange (two attempts), also
  // on a channel that was not open or has failed.
  engine_->InitLink(hCh, *hpRetCode, false);
  return S_OK;
}

HResult Amp::SendNOP(std::int32_t hCh, std::int16_t* hpTopCode, std::int16_t* hpMainCode, std::int16_t* hpSubCode,
                     std::int32_t* hpKeyCode, std::int32_t* hpRetCode, std::u16string*) {
  *hpTopCode = 0;
  *hpMainCode = 0;
  *hpSubCode = 0;
  *hpKeyCode = KEY_NONE;
  if (!admit(hCh, hpRetCode)) return S_OK;
  // A NOP is answered with a status report, which no key keeps: the outcome
  // is whether the poll could go out on a channel whose link is up.
  const bool linkUp = engine_->IsChannelOpen(hCh) == 0;
  engine_->PollOnce(hCh);
  *hpRetCode = linkUp ? RET_OK : RET_NG;
  return S_OK;
}

// ---- counters -------------------------------------------------------------------------------

HResult Amp::GetRecvSize(std::int32_t* wpSize) {
  *wpSize = engine_ ? static_cast<std::int32_t>(engine_->ReceivedFrameCount()) : 0;
  return S_OK;
}

HResult Amp::GetEventQue(std::int32_t* wpSize) {
  *wpSize = engine_ ? static_cast<std::int32_t>(engine_->PendingEventCount()) : 0;
  return S_OK;
}

// ---- events ---------------------------------------------------------------------------------

void Amp::deliver(const LinkEvent& e) {
  if (!engine_) return;  // handled only while the control has an engine
  // A handler may release the control: it goes when the firing is over (its
  // release then closes the link), and the later sinks still get the event.
  const std::shared_ptr<Amp> self = weak_from_this().lock();
  switch (e.kind) {
    case EventKind::DataReceived:
      fireDataRecieved(*events_, e.channel, e.key);
      break;
    case EventKind::RecordReceived:
      fireCyclicRecieved(*events_, e.channel, e.key, e.count, e.final);
      break;
    case EventKind::LinkError:
      fireOnError(*events_, e.channel, e.code);
      break;
  }
}

}  // namespace tev::link::control
