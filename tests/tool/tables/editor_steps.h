#pragma once
// A user's steps on the operation-table entry editor: a choice in one of its
// lists, OK, and steps run once a window has opened it modally.
//
// whenEditorOpens runs test steps on the operation-table entry editor once a window has
// opened it modally (the opener waits in the editor's event loop). The steps
// run at the first moment the editor is the active modal window; an editor
// the steps leave open is closed, so that a failed step never leaves the
// test waiting.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "tool/tables/table_edit_dialog.h"

namespace tev::tables::testing {

// The user's choice of the line of list `name`(`index`) that keeps `value`
// (the line already selected chosen again, too).
inline void choose(SetTableEditDialog& editor, const char* name, int index, int value) {
  QComboBox* list = editor.list(name, index);
  ASSERT_TRUE(list) << name;
  const int line = list->findData(value);
  ASSERT_GE(line, 0) << name << " has no line " << value;
  list->setCurrentIndex(line);
  emit list->activated(line);
}

inline void pressOk(SetTableEditDialog& editor) { editor.controls().get<QPushButton>("cmdOK")->click(); }

inline void whenEditorOpens(std::function<void(SetTableEditDialog&)> steps, int timeoutMs = 20000) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, steps, waited, timeoutMs] {
    auto* editor = qobject_cast<SetTableEditDialog*>(QApplication::activeModalWidget());
    if (!editor || !editor->isVisible()) {
      *waited += timer->interval();
      if (*waited < timeoutMs) return;
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no entry editor";
      return;
    }
    timer->stop();
    timer->deleteLater();
    steps(*editor);
    if (editor->isVisible()) editor->closeEditor();
  });
  timer->start();
}

}  // namespace tev::tables::testing
