#pragma once
// The drive data files' text buffer (datafile::TextBuffer) over a window's
// Unicode text box, usually hidden (txtView): the reader hands it the file's
// text, the writers append to it, the saver writes its text out.

#include <QString>
#include <string>
#include <string_view>

#include "tool/services/datafile/text_buffer.h"
#include "tool/ui/rich_text_box.h"

namespace tev::ui {

class BoxTextBuffer final : public datafile::TextBuffer {
 public:
  explicit BoxTextBuffer(RichTextBox* box) : box_(box) {}
  std::u16string text() const override {
    const QString text = box_ ? box_->text() : QString();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  }
  void setText(std::u16string_view text) override {
    if (box_) box_->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  }

 private:
  RichTextBox* box_;
};

}  // namespace tev::ui
