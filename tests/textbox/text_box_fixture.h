#pragma once
// A host for one LumoRichTextBox made directly: a site with the display name
// "txtView", a sink that records the control's events (reading each event
// object through dispatch, as a host does) and lets a test act as the host's
// handler.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/apartment.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"
#include "platform/automation/site.h"
#include "textbox/lumo_rich_text_box.h"
#include "textbox/lumokit.h"

namespace tev::lumokit::testing {

struct SeenEvent {
  automation::DispId dispid = 0;
  std::string type;
  std::int32_t keyCode = 0;
  bool shiftKey = false;
  bool ctrlKey = false;
};

class TextBoxHost : public ::testing::Test {
 protected:
  using HostHandler = std::function<void(automation::DispId, automation::DispatchClient& event)>;

  void SetUp() override {
    box = LumoRichTextBox::create();
    ASSERT_TRUE(box);
    box->setSite(site);
    client = automation::DispatchClient(box);
    auto sink = std::make_shared<automation::FunctionSink>([this](automation::DispId id, std::span<automation::Variant> args) {
      automation::DispatchClient event(args.empty() ? nullptr : args[0].valueOr(std::shared_ptr<automation::IDispatch>()));
      SeenEvent seen;
      seen.dispid = id;
      event.get("type", &seen.type);
      event.get("keyCode", &seen.keyCode);
      event.get("shiftKey", &seen.shiftKey);
      event.get("ctrlKey", &seen.ctrlKey);
      seen_.push_back(seen);
      if (handler) handler(id, event);
      return automation::S_OK;
    });
    const auto point = box->findConnectionPoint(kDiidLumoRichTextBoxEvents);
    ASSERT_TRUE(point);
    ASSERT_TRUE(automation::succeeded(point->advise(sink, &cookie_)));
  }

  void TearDown() override {
    client = automation::DispatchClient();
    box.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The text as the host reads it, by DISPID.
  std::u16string text() {
    std::u16string value;
    EXPECT_TRUE(automation::succeeded(client.get(dispid::Text, &value))) << client.lastMessage();
    return value;
  }
  void setText(std::u16string value) {
    EXPECT_TRUE(automation::succeeded(client.put(dispid::Text, automation::Variant(std::move(value)))))
        << client.lastMessage();
  }
  // The events of one kind seen so far.
  std::vector<SeenEvent> seen(automation::DispId id) const {
    std::vector<SeenEvent> out;
    for (const auto& e : seen_) {
      if (e.dispid == id) out.push_back(e);
    }
    return out;
  }

  std::shared_ptr<automation::SimpleClientSite> site = std::make_shared<automation::SimpleClientSite>(
      automation::Apartment::create(),
      std::map<automation::DispId, automation::Variant>{{automation::DISPID_AMBIENT_DISPLAYNAME, automation::Variant(u"txtView")}});
  std::shared_ptr<LumoRichTextBox> box;
  automation::DispatchClient client;
  HostHandler handler;

 private:
  std::vector<SeenEvent> seen_;
  automation::ConnectionPoint::Cookie cookie_ = 0;
};

}  // namespace tev::lumokit::testing
