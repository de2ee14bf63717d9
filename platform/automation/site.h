#pragma once
// What a host gives the controls it creates: its apartment (the queue on
// which a control's worker threads hand events to the host's thread) and its
// ambient properties (a control's display name, the ambient font).
//
// The host creates one Apartment per user-interface thread, watches its fd,
// and hands the same site or sites with the same apartment to every control
// of that thread through ObjectWithSite::setSite before using it.

#include <map>
#include <memory>
#include <utility>

#include "platform/automation/apartment.h"
#include "platform/automation/dispatch.h"

namespace tev::automation {

class ClientSite {
 public:
  virtual ~ClientSite() = default;
  virtual std::shared_ptr<Apartment> apartment() const = 0;
  // An ambient property by DISPID (DISPID_AMBIENT_DISPLAYNAME, ...);
  // DISP_E_MEMBERNOTFOUND when the host has none.
  virtual HResult ambient(DispId dispid, Variant& value) const {
    (void)dispid;
    (void)value;
    return DISP_E_MEMBERNOTFOUND;
  }
};

// The capability of an object that wants its host's site.
class ObjectWithSite {
 public:
  virtual ~ObjectWithSite() = default;
  virtual void setSite(std::shared_ptr<ClientSite> site) = 0;
};

// A site made of an apartment and a table of ambient properties.
class SimpleClientSite : public ClientSite {
 public:
  explicit SimpleClientSite(std::shared_ptr<Apartment> apartment, std::map<DispId, Variant> ambients = {})
      : apartment_(std::move(apartment)), ambients_(std::move(ambients)) {}
  std::shared_ptr<Apartment> apartment() const override { return apartment_; }
  HResult ambient(DispId dispid, Variant& value) const override {
    const auto found = ambients_.find(dispid);
    if (found == ambients_.end()) return DISP_E_MEMBERNOTFOUND;
    value = found->second;
    return S_OK;
  }

 private:
  std::shared_ptr<Apartment> apartment_;
  std::map<DispId, Variant> ambients_;
};

}  // namespace tev::automation
