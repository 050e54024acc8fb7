#pragma once
// Names that assistive technology reads, from the window's design: a field
// (text box, combo box, list) is named by the label placed just before it,
// else by the frame around it; a button or clickable label that shows no
// text by its tooltip; the drive, folder and file lists by what they hold;
// a scroll bar by the label before it (past the field it goes with) and an
// up-down control by its buddy.
// A name a window gives a control itself always wins.
#include <QString>

class QWidget;

namespace vx {

// The caption of the label declared just before `control` in its container,
// else the caption of the frame that holds it ("" when neither, and when the
// label before is a sentence: it explains, it does not name).
QString designLabel(const QWidget *control);
// A caption as a name is read: without the marks that set a heading off
// ("■", "☆…☆") and without a colon after it.
QString spokenCaption(const QString &caption);
// Gives `target` `name` (or `description`) unless a name was set on it in
// another way.
void setDefaultAccessibleName(QWidget *target, const QString &name);
void setDefaultAccessibleDescription(QWidget *target, const QString &description);
// Names every control of `window` that has no name of its own; run when it
// shows, so that what the design says at that moment counts.
void nameControls(QWidget *window);

} // namespace vx
