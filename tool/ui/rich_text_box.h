#pragma once
// A Unicode text box control (Lumokit.LumoRichTextBox) on a window: created
// by ProgID through the class registry (or from beside the program when it is
// not registered), its widget placed on the window by twips, its members
// called by DISPID.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"

namespace tev::ui {

class RichTextBox {
 public:
  // The control on `parent` at the twips rectangle, named `name`; null (and
  // the reason in `error`) when it cannot be created.
  static std::unique_ptr<RichTextBox> create(QWidget* parent, const char* name, std::int32_t left, std::int32_t top,
                                             std::int32_t width, std::int32_t height, std::string* error = nullptr);
  ~RichTextBox();

  QWidget* widget() const { return widget_; }
  automation::DispatchClient& control() { return client_; }

  void setText(const QString& text);
  QString text();
  void setEnabled(bool enabled);
  void setLocked(bool locked);
  // Scrolls to the end of the text (ScrollLast).
  void scrollLast();
  // A style colour text ("buttonface", "#rrggbb", ...).
  void setBackColor(const QString& color);
  // A key pressed in the text area (the control's KeyDown event): the key
  // code (38 Up, 40 Down ...) and the event object's modifier state.
  struct KeyDown {
    std::int32_t keyCode = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
  };
  // Calls `handler` for each KeyDown of the control (an empty handler
  // disconnects). The control's own reaction to the key is kept.
  void onKeyDown(std::function<void(const KeyDown&)> handler);

  // The language's list font (texts 9996 and 9997 and its character set) on
  // the control's own font object.
  void setListFontAttr();

 private:
  RichTextBox(automation::DispatchClient client, QWidget* widget) : client_(std::move(client)), widget_(widget) {}

  void disconnectEvents();

  automation::DispatchClient client_;
  QPointer<QWidget> widget_;
  std::shared_ptr<automation::ConnectionPoint> events_;
  automation::ConnectionPoint::Cookie eventCookie_ = 0;  // null once the parent window has deleted it
};

}  // namespace tev::ui
