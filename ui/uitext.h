#pragma once
// The window's texts in the language of the moment. A text is set together
// with its Chinese source and context, kept on the object, so that a change
// of language writes every text again (Retranslate) without each window
// knowing its own. The sources are marked with QT_TRANSLATE_NOOP where they
// are written, for lupdate.

#include <QString>

class QObject;

namespace uitext {

// The translation of a source text of a context.
QString Tr(const char* context, const char* source);

// The object's text (a label's, a button's, an action's; a group box's or a
// menu's title), now and after every change of language.
void SetText(QObject* object, const char* context, const char* source);
// The same for a window's title, a tool tip and the accessible name.
void SetTitle(QObject* widget, const char* context, const char* source);
void SetToolTip(QObject* widget, const char* context, const char* source);
void SetAccessibleName(QObject* widget, const char* context, const char* source);

// Writes again every text set above on root and all its descendants.
void Retranslate(QObject* root);

} // namespace uitext
