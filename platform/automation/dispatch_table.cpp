/*
 * Converts between a caller's arguments and the frame of values a handler works on, and holds a
 * member's failure text for its dispatch. prepareFrame checks and converts before the handler
 * runs, filling one slot per declared parameter; finishFrame walks the same parameters afterwards
 * and hands the outputs to the caller. Both must step through parameters and arguments in the same
 * way.
 */
#include "platform/automation/dispatch_table.h"

#include <utility>

namespace tev::automation {

namespace {
// One member runs at a time on a thread: its description waits here until
// the dispatch that called it takes it.
thread_local std::string pendingDescription;
}  // namespace

void setErrorDescription(std::string description) { pendingDescription = std::move(description); }

namespace detail {

// Empties the pending text as it returns it. The dispatch calls this before the handler to drop
// stale text and again afterwards to collect the handler's own.
std::string takeErrorDescription() { return std::exchange(pendingDescription, {}); }

void setError(InvokeError* error, int argIndex, std::string message) {
  if (!error) return;
  error->argIndex = argIndex;
  error->message = std::move(message);
}

Variant defaultOf(VarType type) {
  switch (type) {
    case VarType::I2: return Variant(std::int16_t{0});
    case VarType::I4: return Variant(std::int32_t{0});
    case VarType::R4: return Variant(0.0f);
    case VarType::R8: return Variant(0.0);
    case VarType::Bool: return Variant(false);
    case VarType::BStr: return Variant(std::u16string());
    case VarType::Dispatch: return Variant(std::shared_ptr<IDispatch>());
    case VarType::Empty:
    case VarType::Variant: return Variant();
  }
  return Variant();
}

HResult prepareFrame(const MemberDesc& member, std::span<Variant> args, std::vector<Variant>& frame,
                     InvokeError* error) {
  // The loop below indexes args without a bounds check and relies on this count matching the
  // parameters other than the retval.
  if (args.size() != member.argumentCount()) {
    setError(error, -1,
             member.name + " takes " + std::to_string(member.argumentCount()) + " arguments, not " +
                 std::to_string(args.size()));
    return DISP_E_BADPARAMCOUNT;
  }
  frame.clear();
  frame.reserve(member.params.size());
  std::size_t arg = 0;
  for (const ParamDesc& p : member.params) {
    if (p.dir == ParamDir::RetVal) {
      // A retval takes a frame slot but no caller argument, so the two positions can differ: for
      // parameters (in, retval, in) the third one reads args[1].
      frame.push_back(defaultOf(p.type));
      continue;
    }
    const int index = static_cast<int>(arg);
    const Variant& given = args[arg++];
    if (p.dir != ParamDir::In && !given.isByRef()) {
      setError(error, index, member.name + ": parameter " + p.name + " is an output and needs a reference");
      return DISP_E_TYPEMISMATCH;
    }
    Variant value;
    const HResult hr = given.to(p.type, value);
    if (failed(hr)) {
      if (p.dir == ParamDir::Out) {
        // The caller's old value does not matter to a pure output.
        frame.push_back(defaultOf(p.type));
        continue;
      }
      setError(error, index,
               member.name + ": parameter " + p.name + " wants " + varTypeName(p.type) + ", got " + given.describe() +
                   " (" + hresultName(hr) + ")");
      return hr;
    }
    frame.push_back(std::move(value));
  }
  return S_OK;
}

void finishFrame(const MemberDesc& member, std::span<Variant> args, std::vector<Variant>& frame, Variant* result) {
  std::size_t arg = 0;
  for (std::size_t i = 0; i < member.params.size(); ++i) {
    const ParamDesc& p = member.params[i];
    if (p.dir == ParamDir::RetVal) {
      if (result) *result = std::move(frame[i]);
      continue;
    }
    Variant& given = args[arg++];
    // prepareFrame has already refused an output that is not a reference, so the value goes
    // through one here. The slot is moved from, so the frame is spent after this.
    if (p.dir != ParamDir::In) given.setThrough(std::move(frame[i]));
  }
}

}  // namespace detail
}  // namespace tev::automation
