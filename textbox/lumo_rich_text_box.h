#pragma once
// LumoRichTextBox: the Unicode text box control. It keeps the text it was
// given (line ends and all) and the text area's style, shows them in its
// text area, raises the text area's events to its host through handler
// objects, and saves and loads its persisted properties.
//
// It belongs to the thread that created it, which must be the thread of the
// program's QApplication.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_table.h"
#include "platform/automation/persistence.h"
#include "platform/automation/property_object.h"
#include "platform/automation/server.h"
#include "platform/automation/site.h"
#include "textbox/event_handler.h"
#include "textbox/font_object.h"
#include "textbox/kept_text.h"
#include "textbox/lumokit.h"
#include "textbox/style_color.h"
#include "textbox/text_area.h"

namespace tev::lumokit {

class LumoRichTextBox final : public automation::DispatchObject<LumoRichTextBox>,
                              public automation::ConnectionPointContainer,
                              public automation::ObjectWithSite,
                              public automation::PersistPropertyBag,
                              public TextBoxControl,
                              public ElementSource,
                              public automation::ModuleObject,
                              public std::enable_shared_from_this<LumoRichTextBox>,
                              private TextAreaListener {
  struct Passkey {};

 public:
  // A new control with its page built (text area, handler objects). Null
  // when the calling thread has no QApplication.
  static std::shared_ptr<LumoRichTextBox> create();
  explicit LumoRichTextBox(Passkey);
  ~LumoRichTextBox() override;
  LumoRichTextBox(const LumoRichTextBox&) = delete;
  LumoRichTextBox& operator=(const LumoRichTextBox&) = delete;

  static const automation::DispatchTable<LumoRichTextBox>& dispatchTable();

  // _LumoRichTextBox
  automation::HResult getText(std::u16string* value) const;
  automation::HResult setText(const std::u16string& value);
  automation::HResult getFont(std::shared_ptr<automation::IDispatch>* value) const;
  automation::HResult setFont(std::shared_ptr<automation::IDispatch> value);
  automation::HResult getBackColor(std::u16string* value) const;
  automation::HResult setBackColor(const std::u16string& value);
  automation::HResult getForeColor(automation::Variant* value) const;
  automation::HResult setForeColor(automation::Variant value);
  automation::HResult getEnabled(bool* value) const;
  automation::HResult setEnabled(bool value);
  automation::HResult getLocked(bool* value) const;
  automation::HResult setLocked(bool value);
  automation::HResult getIMEMode(std::int32_t* value) const;
  automation::HResult setIMEMode(std::int32_t value);
  automation::HResult scrollTop();
  automation::HResult scrollLast();

  // ConnectionPointContainer
  std::shared_ptr<automation::ConnectionPoint> findConnectionPoint(const automation::Guid& iid) override;
  // ObjectWithSite
  void setSite(std::shared_ptr<automation::ClientSite> site) override;
  // PersistPropertyBag: InitProperties, ReadProperties, WriteProperties.
  automation::HResult initNew() override;
  automation::HResult load(const automation::PropertyBag& bag) override;
  automation::HResult save(automation::PropertyBag& bag, bool clearDirty) override;
  // TextBoxControl
  QWidget* widget() override;
  bool propertyChanged(std::string_view name) const override;
  std::u16string pageText() const override;

  // The text area, for tests and hosts that need the editor itself.
  TextArea* textArea() const { return area_; }

 private:
  static constexpr std::size_t kHandlerCount = kAreaEvents.size();

  // ElementSource
  std::u16string elementValue() const override { return text_.text(); }
  bool elementReadOnly() const override { return locked_; }
  bool elementDisabled() const override { return disabled_; }
  std::shared_ptr<automation::PropertyObject> currentEvent() const override { return currentEvent_; }
  // TextAreaListener
  AreaEventOutcome areaEvent(const AreaEventInit& init) override;
  void areaEdited(std::size_t position, std::size_t removed, std::u16string_view added) override;
  void areaFocused() override;
  void areaBlurred() override;

  void buildPage();
  void setHandler(std::size_t index, std::shared_ptr<automation::IDispatch> handler);
  // The control's own handler of a handler object's OnEvent.
  void handlerEvent(std::size_t index, const automation::Variant& eventObject);
  void setAreaText(std::u16string text);
  // The page text becomes the kept text (a set, an accepted change).
  void pageFollowsText();
  // The page text stays as it is while the kept text changes.
  void keepPageText();
  void showColors();
  void showEnabled(bool enabled);
  void applyFont(const FontDesc& font);
  void mark(std::string_view property);
  std::u16string displayName() const;
  FontDesc ambientFont() const;
  void setColor(StyleColor& color, std::string_view text);

  std::shared_ptr<automation::ConnectionPoint> events_;
  std::shared_ptr<automation::ClientSite> site_;
  QPointer<QWidget> surface_;  // the control's widget; deleted with the control
  QPointer<TextArea> area_;

  KeptText text_;           // the text area's value, as it was given
  // The text kept for building the page. While `pageIsText_` it is the
  // kept text itself, which saves copying a long text on every set.
  std::u16string pageText_;
  bool pageIsText_ = false;
  StyleColor background_;
  StyleColor foreground_;
  std::string imeStyle_;
  bool disabled_ = false;
  bool locked_ = false;
  std::shared_ptr<automation::PropertyObject> font_;
  std::set<std::string> changed_;  // names marked changed, lower case

  // The text as it was when the user began editing since the text area got
  // the focus; valid while `edited_`.
  std::u16string textAtFocus_;
  bool edited_ = false;

  std::shared_ptr<TextAreaElement> element_;
  std::shared_ptr<automation::PropertyObject> currentEvent_;  // the event being dispatched
  // The public handler-object variables (onchange, onclick, ... in
  // kAreaEvents order), the objects the text area's event properties hold,
  // and the control's connection to each variable's OnEvent.
  std::array<std::shared_ptr<automation::IDispatch>, kHandlerCount> handlers_;
  std::array<std::shared_ptr<automation::IDispatch>, kHandlerCount> areaHandlers_;
  std::array<std::shared_ptr<automation::ConnectionPoint>, kHandlerCount> handlerPoints_;
  std::array<automation::ConnectionPoint::Cookie, kHandlerCount> handlerCookies_{};
};

}  // namespace tev::lumokit
