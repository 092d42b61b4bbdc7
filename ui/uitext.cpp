/*
 * Keeps the untranslated source of each text on the object itself, as a dynamic property, and
 * writes the translation from it. The setters store a source through Keep, which applies it at
 * once; Retranslate runs the same Apply over a whole object tree. Each kind of text has its own
 * property, so one object can carry several.
 */
#include "uitext.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace {

// The properties that keep a source: "context\nsource" (a context never
// holds a line break).
constexpr const char* TextProperty = "duvoraText";
constexpr const char* TitleProperty = "duvoraTitle";
constexpr const char* ToolTipProperty = "duvoraToolTip";
constexpr const char* AccessibleProperty = "duvoraAccessibleName";

QString Keep(const char* context, const char* source)
{
    return QString::fromUtf8(context) + QLatin1Char('\n') + QString::fromUtf8(source);
}

// The translation of a kept source; empty when the object keeps none.
bool Translated(const QObject* object, const char* property, QString& text)
{
    // An object without the property gives an empty string, hence no line break and false.
    const QString kept = object->property(property).toString();
    const qsizetype cut = kept.indexOf(QLatin1Char('\n'));
    if (cut < 0)
        return false;
    // Cut at the first line break only, so the source may hold more of them. translate returns the
    // source itself when it finds no translation.
    text = QCoreApplication::translate(kept.left(cut).toUtf8().constData(), kept.mid(cut + 1).toUtf8().constData());
    return true;
}

void Apply(QObject* object)
{
    QString text;
    if (Translated(object, TextProperty, text)) {
        // Menus and group boxes show their text as a title, so each type needs its own call. An
        // object of another type is left unchanged.
        if (auto* menu = qobject_cast<QMenu*>(object))
            menu->setTitle(text);
        else if (auto* group = qobject_cast<QGroupBox*>(object))
            group->setTitle(text);
        else if (auto* label = qobject_cast<QLabel*>(object))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(object))
            button->setText(text);
        else if (auto* action = qobject_cast<QAction*>(object))
            action->setText(text);
    }
    // An action ends here: the remaining texts are written on widgets only.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    if (Translated(object, TitleProperty, text))
        widget->setWindowTitle(text);
    if (Translated(object, ToolTipProperty, text))
        widget->setToolTip(text);
    if (Translated(object, AccessibleProperty, text))
        widget->setAccessibleName(text);
}

// Apply writes all the object's kept texts again, not just the new one; the others come out the
// same.
void Keep(QObject* object, const char* property, const char* context, const char* source)
{
    object->setProperty(property, Keep(context, source));
    Apply(object);
}

} // namespace

namespace uitext {

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

void SetText(QObject* object, const char* context, const char* source)
{
    Keep(object, TextProperty, context, source);
}

void SetTitle(QObject* widget, const char* context, const char* source)
{
    Keep(widget, TitleProperty, context, source);
}

void SetToolTip(QObject* widget, const char* context, const char* source)
{
    Keep(widget, ToolTipProperty, context, source);
}

void SetAccessibleName(QObject* widget, const char* context, const char* source)
{
    Keep(widget, AccessibleProperty, context, source);
}

void Retranslate(QObject* root)
{
    // findChildren goes through all levels below root but leaves out root itself.
    Apply(root);
    for (QObject* child : root->findChildren<QObject*>())
        Apply(child);
}

} // namespace uitext
