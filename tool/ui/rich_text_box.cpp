#include "tool/ui/rich_text_box.h"

#include "platform/automation/class_registry.h"
#include "platform/codepage/utf.h"
#include "textbox/lumokit.h"
#include "tool/services/lang/language.h"
#include "tool/ui/twips.h"

namespace tev::ui {
namespace {

automation::Variant textVariant(const QString& text) {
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
  widget->show();
  return std::unique_ptr<RichTextBox>(new RichTextBox(automation::DispatchClient(created.object), widget));
}

RichTextBox::~RichTextBox() = default;

void RichTextBox::setText(const QString& text) { client_.put(lumokit::dispid::Text, textVariant(text)); }

QString RichTextBox::text() {
  std::u16string text;
  client_.get(lumokit::dispid::Text, &text);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

void RichTextBox::setEnabled(bool enabled) { client_.put(lumokit::dispid::Enabled, automation::Variant(enabled)); }

void RichTextBox::setLocked(bool locked) { client_.put(lumokit::dispid::Locked, automation::Variant(locked)); }

void RichTextBox::setBackColor(const QString& color) { client_.put(lumokit::dispid::BackColor, textVariant(color)); }

void RichTextBox::setListFontAttr() {
  std::shared_ptr<automation::IDispatch> font;
  if (automation::failed(client_.get(lumokit::dispid::Font, &font)) || !font) return;
  const services::FontSpec spec = services::listFontSpec();
  automation::DispatchClient fontClient(font);
  if (!spec.name.empty()) fontClient.put(lumokit::fontprop::Name, automation::Variant(codepage::toUtf16(spec.name)));
  if (spec.pointSize > 0) fontClient.put(lumokit::fontprop::Size, automation::Variant(spec.pointSize));
  fontClient.put(lumokit::fontprop::Charset, automation::Variant(static_cast<std::int16_t>(spec.charset)));
  client_.putRef(lumokit::dispid::Font, font);
}

}  // namespace tev::ui
