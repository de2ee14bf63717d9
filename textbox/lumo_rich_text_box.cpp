/*
 * Keeps a control's text, style and handler objects in step with a Qt text area. An event of the
 * area enters at areaEvent(), which invokes the built handler object of its kind; the control
 * listens to the OnEvent of its handler objects, fires the event on to the host and then applies
 * its own rules. Edits go into the kept text at once, and a change event follows on blur if the
 * text differs. The page text stays behind until a set or an accepted change. The site must be set
 * before initNew() or load() for the host's name and font to be used.
 */
#include "textbox/lumo_rich_text_box.h"

#include <QApplication>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

#include "textbox/ime_mode.h"

namespace tev::lumokit {

using namespace automation;

namespace {

// Changes ASCII letters only, whatever the locale: "BackColor" becomes "backcolor", and other
// UTF-8 bytes pass through.
std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string utf8Of(const std::u16string& text) { return Variant(text).utf8(); }

// The control's surface: the text area fills it at left 0, top 0.
class Surface : public QWidget {
 public:
  // Hands the new text area back through `area`. The surface is its Qt parent and deletes it, so
  // the control must not.
  explicit Surface(TextArea** area) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    *area = new TextArea(this);
    layout->addWidget(*area);
    setFocusProxy(*area);
  }
};

}  // namespace

// Construction takes two steps because buildPage() calls shared_from_this(), which works only once
// a shared_ptr owns the control. The private Passkey keeps other code from calling the public
// constructor that make_shared needs.
std::shared_ptr<LumoRichTextBox> LumoRichTextBox::create() {
  const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  auto box = std::make_shared<LumoRichTextBox>(Passkey{});
  box->buildPage();
  return box;
}

LumoRichTextBox::LumoRichTextBox(Passkey) : events_(std::make_shared<ConnectionPoint>(kDiidLumoRichTextBoxEvents)) {
  TextArea* area = nullptr;
  surface_ = new Surface(&area);
  area_ = area;
  // No site is set yet, so this takes the application's font.
  font_ = makeFontObject(ambientFont());
}

LumoRichTextBox::~LumoRichTextBox() {
  // The sinks hold a plain `this`, and the host may keep a handler object longer than the control,
  // so each connection made has to end here.
  for (std::size_t i = 0; i < kHandlerCount; ++i) {
    if (handlerPoints_[i]) handlerPoints_[i]->unadvise(handlerCookies_[i]);
  }
  // The area lives on until the event loop deletes it and must not call a listener that is gone.
  if (area_) area_->setListener(nullptr);
  // The widget may be in the middle of handling the event during which the
  // host let the control go: delete it from the event loop.
  if (surface_ && QCoreApplication::instance()) {
    surface_->hide();
    surface_->deleteLater();
  }
}

const DispatchTable<LumoRichTextBox>& LumoRichTextBox::dispatchTable() {
  // Built on first use and shared by all controls, so the accessors receive the control as `box`
  // and capture only the index, by value.
  static const auto table = [] {
    DispatchTable<LumoRichTextBox> t(lumoRichTextBoxInterface());
    t.getter("Text", &LumoRichTextBox::getText)
        .setter("Text", &LumoRichTextBox::setText)
        .getter("Font", &LumoRichTextBox::getFont)
        .refSetter("Font", &LumoRichTextBox::setFont)
        .getter("BackColor", &LumoRichTextBox::getBackColor)
        .setter("BackColor", &LumoRichTextBox::setBackColor)
        .getter("ForeColor", &LumoRichTextBox::getForeColor)
        .setter("ForeColor", &LumoRichTextBox::setForeColor)
        .getter("Enabled", &LumoRichTextBox::getEnabled)
        .setter("Enabled", &LumoRichTextBox::setEnabled)
        .getter("Locked", &LumoRichTextBox::getLocked)
        .setter("Locked", &LumoRichTextBox::setLocked)
        .getter("IMEMode", &LumoRichTextBox::getIMEMode)
        .setter("IMEMode", &LumoRichTextBox::setIMEMode)
        .method("ScrollTop", &LumoRichTextBox::scrollTop)
        .method("ScrollLast", &LumoRichTextBox::scrollLast);
    for (std::size_t i = 0; i < kHandlerCount; ++i) {
      const DispId id = handlerPropertyOf(kAreaEvents[i]);
      t.bindFrame(id, InvokeKind::PropertyGet, [i](LumoRichTextBox& box, std::span<Variant> frame) {
        frame[0] = Variant(box.handlers_[i]);
        return S_OK;
      });
      t.bindFrame(id, InvokeKind::PropertyPutRef, [i](LumoRichTextBox& box, std::span<Variant> frame) {
        std::shared_ptr<IDispatch> handler;
        frame[0].as(handler);
        box.setHandler(i, std::move(handler));
        return S_OK;
      });
    }
    return t;
  }();
  return table;
}

// --- page build and events

void LumoRichTextBox::buildPage() {
  element_ = std::make_shared<TextAreaElement>(std::weak_ptr<const ElementSource>(shared_from_this()));
  setAreaText(pageText_);
  for (std::size_t i = 0; i < kHandlerCount; ++i) {
    auto handler = std::make_shared<LumoRichTextBoxEvent>();
    handler->setSrcElement(element_);
    // The object goes into both arrays. A host that assigns the property later replaces only the
    // entry in `handlers_`, whose OnEvent the control listens to; the text area's events still go
    // to the one in `areaHandlers_`.
    setHandler(i, handler);
    areaHandlers_[i] = std::move(handler);
  }
  // Comes last, so that no event reaches the control before its element and handlers exist.
  if (area_) area_->setListener(this);
}

void LumoRichTextBox::setHandler(std::size_t index, std::shared_ptr<IDispatch> handler) {
  // The old connection ends before its cookie is overwritten. If the new object offers no
  // connection point for these events, the slot stays disconnected but the property still returns
  // the object.
  if (handlerPoints_[index]) handlerPoints_[index]->unadvise(handlerCookies_[index]);
  handlerPoints_[index].reset();
  handlerCookies_[index] = 0;
  handlers_[index] = std::move(handler);
  const auto container = query<ConnectionPointContainer>(handlers_[index]);
  if (!container) return;
  auto point = container->findConnectionPoint(kDiidLumoRichTextBoxEventEvents);
  if (!point) return;
  // The destructor disconnects it before `this` goes.
  auto sink = std::make_shared<FunctionSink>([this, index](DispId id, std::span<Variant> args) {
    if (id == dispid::OnEvent && !args.empty()) handlerEvent(index, args[0]);
    return S_OK;
  });
  // The point is stored only when advise succeeds, so a non-null entry in `handlerPoints_` means
  // there is a cookie to unadvise.
  if (succeeded(point->advise(std::move(sink), &handlerCookies_[index]))) handlerPoints_[index] = std::move(point);
}

void LumoRichTextBox::handlerEvent(std::size_t index, const Variant& eventObject) {
  // The host's handlers may let the control go: it stays until its own
  // rules below have run on the event.
  const auto self = weak_from_this().lock();
  const AreaEvent kind = kAreaEvents[index];
  // The host's handlers run first, so the rules below see what they left in the event object.
  events_->fire(controlEventOf(kind), {eventObject});
  const auto event = query<PropertyObject>(eventObject.valueOr(std::shared_ptr<IDispatch>()));
  if (!event) return;
  if (kind == AreaEvent::keydown) applyKeyDownRule(*event);
  // A change the host rejects through the return value leaves the page text as it was and "Text"
  // unmarked; the kept text still holds the edit.
  if (kind == AreaEvent::change && returnValueOf(*event)) {
    pageFollowsText();
    mark("Text");
  }
}

AreaEventOutcome LumoRichTextBox::areaEvent(const AreaEventInit& init) {
  // The host may let the control go inside its handler.
  const auto self = shared_from_this();
  AreaEventInit full = init;
  full.srcElement = element_;
  const auto event = makeEventObject(full);
  // Events can nest, for instance when a handler causes another one. The outer event is put back
  // after the loop, so its handler still finds its own event as the current one.
  const auto outer = std::exchange(currentEvent_, event);
  bool proceed = true;
  for (std::size_t i = 0; i < kHandlerCount; ++i) {
    if (kAreaEvents[i] != init.kind || !areaHandlers_[i]) continue;
    Variant result;
    // A handler that fails leaves the default action alone.
    if (succeeded(areaHandlers_[i]->invoke(DISPID_VALUE, InvokeKind::Method, {}, &result))) {
      // A result that yields no boolean counts as true, so only an explicit false stops the
      // default action.
      proceed = result.valueOr(true);
    }
  }
  currentEvent_ = outer;
  // The key code is read after the handlers have run, so one changed in the event object goes back
  // to the text area.
  return {proceed, keyCodeOf(*event)};
}

void LumoRichTextBox::areaEdited(std::size_t position, std::size_t removed, std::u16string_view added) {
  // Both copies must be taken before applyEdit() changes the text. They are made at the first
  // edit, so focus alone copies nothing.
  keepPageText();
  if (!edited_) {
    textAtFocus_ = text_.text();
    edited_ = true;
  }
  text_.applyEdit(position, removed, added);
}

void LumoRichTextBox::areaFocused() {
  edited_ = false;
  textAtFocus_.clear();
}

void LumoRichTextBox::areaBlurred() {
  // Typing a character and deleting it again leaves the text equal to the copy, so no change event
  // is raised. `edited_` is cleared before the event, so that a handler which moves the focus
  // cannot raise it twice.
  if (!edited_) return;
  edited_ = false;
  const bool changed = text_.text() != textAtFocus_;
  std::u16string().swap(textAtFocus_);
  if (!changed) return;
  AreaEventInit init;
  init.kind = AreaEvent::change;
  areaEvent(init);
}

// --- properties

void LumoRichTextBox::pageFollowsText() {
  pageIsText_ = true;
  // Swapping with an empty string frees the buffer, which clear() need not do.
  std::u16string().swap(pageText_);
}

void LumoRichTextBox::keepPageText() {
  // Only the first call after pageFollowsText() copies. With "a" set and "b" then "c" typed, the
  // page text stays "a" while the kept text becomes "abc"; an accepted change makes it "abc".
  if (!pageIsText_) return;
  pageText_ = text_.text();
  pageIsText_ = false;
}

std::u16string LumoRichTextBox::pageText() const { return pageIsText_ ? text_.text() : pageText_; }

void LumoRichTextBox::setAreaText(std::u16string text) {
  // Leaves `pageIsText_` alone: the caller decides whether the page text follows, by calling
  // keepPageText() before or pageFollowsText() after.
  const KeptText::Update update = text_.set(std::move(text));
  if (area_) area_->showText(update);
  // A value set by the program is where the next edit starts from.
  edited_ = false;
  textAtFocus_.clear();
}

HResult LumoRichTextBox::getText(std::u16string* value) const {
  *value = text_.text();
  return S_OK;
}

HResult LumoRichTextBox::setText(const std::u16string& value) {
  setAreaText(value);
  pageFollowsText();
  mark("Text");
  return S_OK;
}

HResult LumoRichTextBox::getFont(std::shared_ptr<IDispatch>* value) const {
  *value = font_;
  return S_OK;
}

HResult LumoRichTextBox::setFont(std::shared_ptr<IDispatch> value) {
  const auto font = readFont(value);
  // A value that is no font changes nothing and marks nothing.
  if (!font) return E_INVALIDARG;
  applyFont(*font);
  mark("Font");
  return S_OK;
}

void LumoRichTextBox::applyFont(const FontDesc& font) {
  font_ = makeFontObject(font);
  // The text area shows its monospace font whatever the control's font is.
  if (area_) area_->setFont(TextArea::monospaceFont());
}

void LumoRichTextBox::setColor(StyleColor& color, std::string_view text) {
  const QPalette palette = area_ ? QApplication::palette(area_.data()) : QApplication::palette();
  // Text that does not parse keeps the former color.
  if (auto parsed = parseStyleColor(text, palette)) color = std::move(*parsed);
  showColors();
}

void LumoRichTextBox::showColors() {
  if (area_) area_->setColors(background_.color, foreground_.color);
}

HResult LumoRichTextBox::getBackColor(std::u16string* value) const {
  *value = Variant::fromUtf8(background_.text).valueOr(std::u16string());
  return S_OK;
}

HResult LumoRichTextBox::setBackColor(const std::u16string& value) {
  setColor(background_, utf8Of(value));
  mark("BackColor");
  return S_OK;
}

HResult LumoRichTextBox::getForeColor(Variant* value) const {
  *value = Variant::fromUtf8(foreground_.text);
  return S_OK;
}

HResult LumoRichTextBox::setForeColor(Variant value) {
  std::string text;
  // A value that cannot become text is ignored, yet the property is still marked and the call
  // succeeds.
  if (succeeded(value.as(text))) setColor(foreground_, text);
  mark("ForeColor");
  return S_OK;
}

HResult LumoRichTextBox::getEnabled(bool* value) const {
  *value = !disabled_;
  return S_OK;
}

HResult LumoRichTextBox::setEnabled(bool value) {
  showEnabled(value);
  mark("Enabled");
  return S_OK;
}

void LumoRichTextBox::showEnabled(bool enabled) {
  // Stored even without a text area, since getEnabled(), save() and the element read it from here.
  disabled_ = !enabled;
  if (!area_) return;
  area_->setEnabled(enabled);
  // Focus given to the control goes on to the text area only while it is enabled.
  if (surface_) surface_->setFocusProxy(enabled ? area_.data() : nullptr);
}

HResult LumoRichTextBox::getLocked(bool* value) const {
  *value = locked_;
  return S_OK;
}

HResult LumoRichTextBox::setLocked(bool value) {
  locked_ = value;
  if (area_) area_->setLocked(value);
  mark("Locked");
  return S_OK;
}

HResult LumoRichTextBox::getIMEMode(std::int32_t* value) const {
  *value = static_cast<std::int32_t>(imeModeOf(imeStyle_));
  return S_OK;
}

HResult LumoRichTextBox::setIMEMode(std::int32_t value) {
  imeStyle_ = imeStyleOf(value);
  if (area_) area_->setImeStyle(imeStyle_);
  mark("IMEMode");
  return S_OK;
}

HResult LumoRichTextBox::scrollTop() {
  if (area_) area_->scrollToTop();
  return S_OK;
}

HResult LumoRichTextBox::scrollLast() {
  if (area_) area_->scrollToEnd();
  return S_OK;
}

// Names are stored in lower case, so propertyChanged() finds them in any ASCII case. save()
// empties the set when asked to clear the dirty state.
void LumoRichTextBox::mark(std::string_view property) { changed_.insert(lowerCase(property)); }

bool LumoRichTextBox::propertyChanged(std::string_view name) const { return changed_.count(lowerCase(name)) > 0; }

// --- host

std::shared_ptr<ConnectionPoint> LumoRichTextBox::findConnectionPoint(const Guid& iid) {
  return iid == kDiidLumoRichTextBoxEvents ? events_ : nullptr;
}

void LumoRichTextBox::setSite(std::shared_ptr<ClientSite> site) { site_ = std::move(site); }

QWidget* LumoRichTextBox::widget() { return surface_.data(); }

std::u16string LumoRichTextBox::displayName() const {
  std::u16string name;
  Variant value;
  if (site_ && succeeded(site_->ambient(DISPID_AMBIENT_DISPLAYNAME, value))) value.as(name);
  return name;
}

FontDesc LumoRichTextBox::ambientFont() const {
  Variant value;
  if (site_ && succeeded(site_->ambient(DISPID_AMBIENT_FONT, value))) {
    // A site font that cannot be read falls through to the application's font.
    if (auto font = readFont(value.valueOr(std::shared_ptr<IDispatch>()))) return *font;
  }
  const QFont app = QApplication::font();
  FontDesc font;
  const QString family = app.family();
  font.name.assign(reinterpret_cast<const char16_t*>(family.utf16()), static_cast<std::size_t>(family.size()));
  // Qt gives -1 for a font sized in pixels; the default size of FontDesc then stays.
  if (app.pointSizeF() > 0) font.size = app.pointSizeF();
  return font;
}

HResult LumoRichTextBox::initNew() {
  setAreaText(displayName());
  pageFollowsText();
  applyFont(ambientFont());
  return S_OK;
}

HResult LumoRichTextBox::load(const PropertyBag& bag) {
  Variant value;
  // All reads share `value`, so each result has to be used before the next read.
  const auto read = [&](std::string_view name) { return succeeded(bag.read(name, value)); };

  // The page text stays as it is; only the text area takes the stored text.
  keepPageText();
  std::u16string text = displayName();
  if (read("Text")) value.as(text);
  setAreaText(std::move(text));

  std::string style;
  // Reset first, so that a missing or unreadable color gives the default and not the one from
  // before the load.
  background_ = {};
  if (read("BackColor") && succeeded(value.as(style))) setColor(background_, style);
  foreground_ = {};
  if (read("ForeColor") && succeeded(value.as(style))) setColor(foreground_, style);
  // Needed when neither color was stored, as setColor() has then not updated the area.
  showColors();
  std::string ime;
  if (read("IMEMode")) value.as(ime);
  ime = lowerCase(ime);
  // A missing mode gives the empty style; an unknown name leaves the current one in place.
  if (ime.empty() || ime == "auto" || ime == "active" || ime == "inactive" || ime == "disabled") imeStyle_ = ime;
  if (area_) area_->setImeStyle(imeStyle_);

  bool enabled = true;
  // A missing entry means enabled, but a stored value that yields no boolean means disabled.
  if (read("Enabled")) enabled = value.valueOr(false);
  showEnabled(enabled);
  bool locked = false;
  if (read("Locked")) locked = value.valueOr(false);
  locked_ = locked;
  if (area_) area_->setLocked(locked);

  FontDesc font = ambientFont();
  if (read("Font")) {
    // The stored value may be a font object or just a name; a name replaces only the family and
    // keeps the rest of the ambient font.
    if (auto stored = readFont(value.valueOr(std::shared_ptr<IDispatch>()))) {
      font = *stored;
    } else if (std::u16string name; succeeded(value.as(name)) && !name.empty()) {
      font.name = name;
    }
  }
  applyFont(font);
  return S_OK;
}

HResult LumoRichTextBox::save(PropertyBag& bag, bool clearDirty) {
  // Text equal to the display name is left out, and load() fills it in from the name. A control
  // named "Text1" showing "Text1" therefore shows "Text2" when loaded under that name.
  if (text_.text() != displayName()) bag.write("Text", Variant(text_.text()));
  bag.write("BackColor", Variant::fromUtf8(background_.text));
  bag.write("ForeColor", Variant::fromUtf8(foreground_.text));
  bag.write("IMEMode", Variant::fromUtf8(imeStyle_));
  bag.write("Enabled", Variant(!disabled_));
  bag.write("Locked", Variant(locked_));
  // The font object handed out may have been changed through its reference.
  if (const auto font = readFont(font_); font && *font != ambientFont()) bag.write("Font", Variant(makeFontObject(*font)));
  if (clearDirty) changed_.clear();
  return S_OK;
}

}  // namespace tev::lumokit
