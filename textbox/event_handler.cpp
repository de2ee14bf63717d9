/*
 * Publishes the text area element and its event handler objects to automation callers. A call on
 * the handler's default method goes from its source element to the element's owner for the current
 * event, then out to the subscribers, and the event's return value comes back as the result. The
 * element holds its owner weakly and locks it for the length of each call.
 */
#include "textbox/event_handler.h"

#include "textbox/lumokit.h"
#include "textbox/text_area_event.h"

namespace tev::lumokit {

using namespace automation;

const DispatchTable<TextAreaElement>& TextAreaElement::dispatchTable() {
  // Built on the first call and then shared by all elements.
  static const auto table = DispatchTable<TextAreaElement>(textAreaElementInterface())
                                .getter("value", &TextAreaElement::value)
                                .getter("readOnly", &TextAreaElement::readOnly)
                                .getter("disabled", &TextAreaElement::disabled);
  return table;
}

std::shared_ptr<PropertyObject> TextAreaElement::currentEvent() const {
  // The lock keeps the owner alive until the event has been fetched.
  const auto source = source_.lock();
  return source ? source->currentEvent() : nullptr;
}

HResult TextAreaElement::value(std::u16string* value) const {
  const auto source = source_.lock();
  *value = source ? source->elementValue() : std::u16string();
  return S_OK;
}

HResult TextAreaElement::readOnly(bool* value) const {
  const auto source = source_.lock();
  *value = source && source->elementReadOnly();
  return S_OK;
}

HResult TextAreaElement::disabled(bool* value) const {
  const auto source = source_.lock();
  *value = source && source->elementDisabled();
  return S_OK;
}

const DispatchTable<LumoRichTextBoxEvent>& LumoRichTextBoxEvent::dispatchTable() {
  static const auto table = DispatchTable<LumoRichTextBoxEvent>(lumoRichTextBoxEventInterface())
                                .getter("srcElement", &LumoRichTextBoxEvent::getSrcElement)
                                .refSetter("srcElement", &LumoRichTextBoxEvent::setSrcElement)
                                .method("CallBackEvent", &LumoRichTextBoxEvent::callBackEvent);
  return table;
}

HResult LumoRichTextBoxEvent::getSrcElement(std::shared_ptr<IDispatch>* element) const {
  *element = srcElement_;
  return S_OK;
}

HResult LumoRichTextBoxEvent::setSrcElement(std::shared_ptr<IDispatch> element) {
  // Shares ownership of the element. Null is accepted here and shows up later as E_UNEXPECTED from
  // callBackEvent().
  srcElement_ = std::move(element);
  return S_OK;
}

HResult LumoRichTextBoxEvent::callBackEvent(bool* result) {
  const auto element = query<TextAreaElement>(srcElement_);
  const auto event = element ? element->currentEvent() : nullptr;
  if (!event) return E_UNEXPECTED;  // no element, or no event under way
  // Has to come before the event is raised: afterwards it would overwrite what a subscriber set.
  prepareForHandler(*event);
  // events_ stays null until someone asks for the connection point; the result is then the
  // prepared return value.
  if (events_) events_->fire(dispid::OnEvent, {Variant(event)});
  *result = returnValueOf(*event);
  return S_OK;
}

std::shared_ptr<ConnectionPoint> LumoRichTextBoxEvent::findConnectionPoint(const Guid& iid) {
  if (iid != kDiidLumoRichTextBoxEventEvents) return nullptr;
  // Created on the first request and reused, so that all subscribers are reached by one fire().
  if (!events_) events_ = std::make_shared<ConnectionPoint>(kDiidLumoRichTextBoxEventEvents);
  return events_;
}

}  // namespace tev::lumokit
