#pragma once
// The handler objects of text-area events (LumoRichTextBoxEvent) and the text
// area element they are attached to.
//
// When the text area fires an event it calls the default member of the
// handler object assigned to its event property, CallBackEvent. That takes
// the current event object from its source element, sets its return value to
// True and its bubble cancel to False, raises OnEvent(e) and returns the
// return value: False cancels the default action.

#include <memory>
#include <string>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_table.h"
#include "platform/automation/property_object.h"
#include "platform/automation/server.h"

namespace tev::lumokit {

// What the text area element shows of its owner.
class ElementSource {
 public:
  virtual std::u16string elementValue() const = 0;
  virtual bool elementReadOnly() const = 0;
  virtual bool elementDisabled() const = 0;
  // The event being dispatched, or null.
  virtual std::shared_ptr<automation::PropertyObject> currentEvent() const = 0;

 protected:
  ~ElementSource() = default;
};

// The text area as an automation object. It outlives its owner harmlessly:
// then it reads as empty and has no event.
class TextAreaElement : public automation::DispatchObject<TextAreaElement> {
 public:
  explicit TextAreaElement(std::weak_ptr<const ElementSource> source) : source_(std::move(source)) {}
  static const automation::DispatchTable<TextAreaElement>& dispatchTable();

  std::shared_ptr<automation::PropertyObject> currentEvent() const;
  automation::HResult value(std::u16string* value) const;
  automation::HResult readOnly(bool* value) const;
  automation::HResult disabled(bool* value) const;

 private:
  std::weak_ptr<const ElementSource> source_;
};

class LumoRichTextBoxEvent : public automation::DispatchObject<LumoRichTextBoxEvent>,
                             public automation::ConnectionPointContainer,
                             public automation::ModuleObject {
 public:
  static const automation::DispatchTable<LumoRichTextBoxEvent>& dispatchTable();

  automation::HResult getSrcElement(std::shared_ptr<automation::IDispatch>* element) const;
  automation::HResult setSrcElement(std::shared_ptr<automation::IDispatch> element);
  automation::HResult callBackEvent(bool* result);

  std::shared_ptr<automation::ConnectionPoint> findConnectionPoint(const automation::Guid& iid) override;

 private:
  std::shared_ptr<automation::IDispatch> srcElement_;
  std::shared_ptr<automation::ConnectionPoint> events_;
};

}  // namespace tev::lumokit
