#pragma once
// Calls an IAmp member by name through dispatch, as the tool's late-bound
// calls do, with its inputs given as numbers (and one string) in parameter
// order; hands back its outputs, error tail and string result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/control/amp_typelib.h"
#include "platform/automation/dispatch_client.h"

namespace tev::link::control {

struct MemberResult {
  automation::HResult hr = automation::E_FAIL;
  std::vector<std::int64_t> outputs;  // the outputs before the error tail, in order
  std::int32_t topCode = -1;
  std::int32_t mainCode = -1;
  std::int32_t subCode = -1;
  std::int32_t key = -100;
  std::int32_t retCode = -100;
  std::u16string text;  // the string result
};

// What an output holds before the call, so that a test sees whether it was written.
inline constexpr std::int16_t kUnwritten16 = 0x5A5A;
inline constexpr std::int32_t kUnwritten32 = 0x5A5A5A5A;

inline MemberResult callMember(const std::shared_ptr<automation::IDispatch>& object, std::string_view name,
                               std::int32_t ch, const std::vector<std::int64_t>& inputs,
                               const std::u16string& text = {}) {
  using automation::ParamDir;
  using automation::VarType;
  using automation::Variant;
  MemberResult r;
  const automation::MemberDesc* member = ampInterface().findByName(name);
  if (!member) return r;
  std::vector<Variant> args;
  std::vector<const automation::ParamDesc*> passed;
  std::size_t next = 0;
  for (const automation::ParamDesc& p : member->params) {
    if (p.dir == ParamDir::RetVal) continue;
    passed.push_back(&p);
    if (p.dir == ParamDir::In) {
      if (p.name == "hCh") {
        args.emplace_back(ch);
      } else if (p.type == VarType::BStr) {
        args.emplace_back(std::u16string_view(text));
      } else {
        const std::int64_t v = next < inputs.size() ? inputs[next] : 0;
        ++next;
        if (p.type == VarType::I2) {
          args.emplace_back(static_cast<std::int16_t>(v));
        } else {
          args.emplace_back(static_cast<std::int32_t>(v));
        }
      }
    } else if (p.type == VarType::I2) {
      args.emplace_back(kUnwritten16);
    } else if (p.type == VarType::I4) {
      args.emplace_back(kUnwritten32);
    } else {
      args.emplace_back(std::u16string_view(u"unwritten"));
    }
  }
  automation::DispatchClient client(object);
  Variant result;
  r.hr = client.call(member->dispid, args, &result);
  for (std::size_t i = 0; i < passed.size(); ++i) {
    const automation::ParamDesc& p = *passed[i];
    if (p.dir == ParamDir::In) continue;
    std::int32_t value = 0;
    if (p.type == VarType::I2) {
      std::int16_t v16 = 0;
      args[i].as(v16);
      value = v16;
    } else if (p.type == VarType::I4) {
      args[i].as(value);
    }
    if (p.name == "hpTopCode") {
      r.topCode = value;
    } else if (p.name == "hpMainCode") {
      r.mainCode = value;
    } else if (p.name == "hpSubCode") {
      r.subCode = value;
    } else if (p.name == "hpKeyCode") {
      r.key = value;
    } else if (p.name == "hpRetCode") {
      r.retCode = value;
    } else {
      r.outputs.push_back(value);
    }
  }
  if (const automation::ParamDesc* ret = member->retvalParam()) {
    if (ret->type == VarType::BStr) {
      result.as(r.text);
    } else {
      result.as(r.retCode);
    }
  }
  return r;
}

}  // namespace tev::link::control
