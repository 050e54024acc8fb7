#pragma once
// Every control a user reaches with the keyboard has a name for assistive
// technology, read through the accessibility tree as a screen reader reads
// it, on the window and on each of its tab pages.
#include "platform/forms/accessnames.h"
#include "platform/forms/form.h"

#include <QAccessible>
#include <QTabWidget>

namespace vxtest {

// Focusable controls under `i` that a screen reader cannot name: no name,
// only the name the code knows them by, a caption read with the marks that
// set a heading off or the colon before a field, or a sentence (an
// explanation taken for a name).
inline void unnamedUnder(QAccessibleInterface *i, const QString &where, QStringList &out)
{
    QObject *o = i->object();
    const QString name = i->text(QAccessible::Name).trimmed();
    // ("Check!" on a button is its caption, not a sentence.)
    static const QString sentenceEnds = QStringLiteral("。．？?");
    const bool sentence = !name.isEmpty() && sentenceEnds.contains(name.back());
    if (i->state().focusable && !i->state().invisible
        && (name.isEmpty() || name == o->objectName() || name.simplified() != vx::spokenCaption(name) || sentence))
        out << QStringLiteral("%1/%2 (%3) \"%4\"")
                   .arg(where, o->objectName(), QString::fromLatin1(o->metaObject()->className()), name);
    for (int c = 0; c < i->childCount(); ++c)
        if (QAccessibleInterface *child = i->child(c); child && child->object() && child->object()->isWidgetType())
            unnamedUnder(child, where, out);
}

// The window shown, and each of its tab pages in turn.
inline QStringList unnamedIn(vx::Form &f)
{
    f.show();
    QStringList out;
    unnamedUnder(QAccessible::queryAccessibleInterface(&f), f.objectName(), out);
    for (QTabWidget *tabs : f.findChildren<QTabWidget *>()) {
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            unnamedUnder(QAccessible::queryAccessibleInterface(tabs->widget(t)),
                         f.objectName() + QLatin1Char(':') + tabs->tabText(t), out);
        }
    }
    return out;
}

} // namespace vxtest
