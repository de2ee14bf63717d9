/*
 * Wraps a text box control that is created by its program ID and driven through property and
 * method calls by dispatch ID. create() places the control's widget in the parent window, and the
 * returned object keeps the dispatch client for all later calls. Key events come the other way,
 * through a connection point whose cookie marks the live subscription. Results of property writes
 * are not passed on to the caller.
 */
#include "tool/ui/rich_text_box.h"

#include "platform/automation/class_registry.h"
#include "platform/codepage/utf.h"
#include "textbox/lumokit.h"
#include "tool/services/lang/language.h"
#include "tool/ui/twips.h"

namespace tev::ui {
namespace {

automation::Variant textVariant(const QString& text) {
  // The explicit length keeps the whole text, including any null character inside it.
  return automation::Variant(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<std::size_t>(text.size())));
}

}  // namespace

std::unique_ptr<RichTextBox> RichTextBox::create(QWidget* parent, const char* name, std::int32_t left,
                                                 std::int32_t top, std::int32_t width, std::int32_t height,
                                                 std::string* error) {
  automation::CreateResult created = automation::ClassRegistry().createObject(lumokit::kProgId);
  if (!created) {
    if (error) *error = created.error;
    return nullptr;
  }
  const auto capability = automation::query<lumokit::TextBoxControl>(created.object);
  QWidget* widget = capability ? capability->widget() : nullptr;
  if (!widget) {
    if (error) *error = "the text box control offers no widget";
    return nullptr;
  }
  widget->setParent(parent);
  widget->setObjectName(QString::fromUtf8(name));
  widget->setProperty("tevKind", QStringLiteral("RichTextBox"));
  widget->setGeometry(twipsRect(left, top, width, height));
  // Needed after setParent, which hides a widget even if it was visible before.
  widget->show();
  return std::unique_ptr<RichTextBox>(new RichTextBox(automation::DispatchClient(created.object), widget));
}

RichTextBox::~RichTextBox() { disconnectEvents(); }

void RichTextBox::disconnectEvents() {
  // Cookie 0 means no subscription. Both members are cleared afterwards, so a second call, such as
  // the destructor's after onKeyDown has already disconnected, does nothing.
  if (events_ && eventCookie_ != 0) (void)events_->unadvise(eventCookie_);
  events_.reset();
  eventCookie_ = 0;
}

void RichTextBox::onKeyDown(std::function<void(const KeyDown&)> handler) {
  // The old subscription goes first, so one handler at most is connected. An empty handler just
  // removes it, and if the control offers no matching connection point, no handler is left.
  disconnectEvents();
  if (!handler) return;
  const auto container = automation::query<automation::ConnectionPointContainer>(client_.object());
  if (!container) return;
  events_ = container->findConnectionPoint(lumokit::kDiidLumoRichTextBoxEvents);
  if (!events_) return;
  auto sink = std::make_shared<automation::FunctionSink>(
      [handler = std::move(handler)](automation::DispId event, std::span<automation::Variant> args) {
        // The sink gets whatever events this interface sends; the others are acknowledged without
        // reaching the handler. For KeyDown the first argument is an object whose properties hold
        // the key and the modifier states.
        if (event != lumokit::dispid::KeyDown || args.empty()) return automation::S_OK;
        automation::DispatchClient object(args[0].valueOr(std::shared_ptr<automation::IDispatch>()));
        KeyDown key;
        object.get(lumokit::eventobj::keyCode, &key.keyCode);
        object.get(lumokit::eventobj::shiftKey, &key.shiftKey);
        object.get(lumokit::eventobj::ctrlKey, &key.ctrlKey);
        object.get(lumokit::eventobj::altKey, &key.altKey);
        // The handler sees a copy of the values and nothing is written back to the event object,
        // so it cannot alter the key.
        handler(key);
        return automation::S_OK;
      });
  if (automation::failed(events_->advise(sink, &eventCookie_))) {
    events_.reset();
    eventCookie_ = 0;
  }
}

void RichTextBox::setText(const QString& text) { client_.put(lumokit::dispid::Text, textVariant(text)); }

QString RichTextBox::text() {
  std::u16string text;
  client_.get(lumokit::dispid::Text, &text);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void RichTextBox::setEnabled(bool enabled) { client_.put(lumokit::dispid::Enabled, automation::Variant(enabled)); }

void RichTextBox::scrollLast() { client_.method(lumokit::dispid::ScrollLast, nullptr); }

void RichTextBox::setLocked(bool locked) { client_.put(lumokit::dispid::Locked, automation::Variant(locked)); }

void RichTextBox::setBackColor(const QString& color) { client_.put(lumokit::dispid::BackColor, textVariant(color)); }

void RichTextBox::setListFontAttr() {
  std::shared_ptr<automation::IDispatch> font;
  // Without a font object there is nothing to change, and the control keeps the font it has.
  if (automation::failed(client_.get(lumokit::dispid::Font, &font)) || !font) return;
  const services::FontChoice choice = services::listFontChoice();
  automation::DispatchClient fontClient(font);
  // An empty name or a size of 0 or less leaves that property of the control's font as it is; the
  // character set is written in either case.
  if (!choice.name.empty()) fontClient.put(lumokit::fontprop::Name, automation::Variant(codepage::toUtf16(choice.name)));
  if (choice.pointSize > 0) fontClient.put(lumokit::fontprop::Size, automation::Variant(choice.pointSize));
  fontClient.put(lumokit::fontprop::Charset, automation::Variant(static_cast<std::int16_t>(choice.charset)));
  // Comes last, so that the control is handed the font object with its new properties already set.
  client_.putRef(lumokit::dispid::Font, font);
}

}  // namespace tev::ui
