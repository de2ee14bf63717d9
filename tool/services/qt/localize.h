#pragma once
// Localisation of a window by the text ids its controls carry (controls.h): the
// title from the window's tag (the English text while the language is simplified
// or traditional Chinese), the window font of texts 9998 and 9999, then each
// control by its kind:
//   Label                 window font; caption = text of the tag when the tag is set
//   Menu items            caption = text of the help context id
//   TabStrip              window font; each tab's caption, accelerator and tool tip
//   StatusBar             each panel label with a tag gets its text
//   ListView              window font; each column header with an id gets its text
//   TextBox, RichTextBox  window font; text = text of the tag when the tag is set
//   DataGrid, MSHFlexGrid window font, also on the headings
//   MultiPage             window font
//   Toolbar, ImageList, Line, Amp, Timer: nothing
//   any other kind        caption and accelerator from the text of a tag above 0;
//                         tool tip from the text of a tool tip id above 0
// A step that does not apply to a control is skipped; localisation never stops
// at a control. The window itself gets no font. Qt fonts have no character set:
// Japanese and Chinese glyphs come from the font fallback, so fontCharset()
// (language.h) is not applied here.

#include <QFont>
#include <QString>
#include <string_view>

class QWidget;

namespace tev::services {

void vLocalizeForm(QWidget* window);

// Gives the control a new font: name text 9996, size text 9997.
void vSetListFont(QWidget* control);
// Sets name and size of the control's font the same way, keeping its other
// attributes (bold, italic).
void vSetListFontAttr(QWidget* control);

// The windows' font (name text 9998, size text 9999) on `base`: the font that
// localisation gives a window's labels and text boxes. `base` unchanged when
// the texts name neither.
QFont windowTextFont(const QFont& base);

// A language text as Qt shows it: UTF-8 to QString, CR LF to a line break.
QString uiText(std::string_view text);
// A caption text with its accelerator as a Qt mnemonic: the caption without its
// "&" marks (csSplitAccel), with one "&" put back before the accelerator, the
// character that followed the first "&" ("Save &As" stays "Save &As",
// "A&&B" becomes "AB" with no accelerator letter).
QString mnemonicCaption(std::string_view text);

}  // namespace tev::services
