#pragma once
// Changes this process made that wait for the lock, and how they apply to the
// store as it is found when they are finally written.
#include "ini.h"

namespace vx::store::detail {

struct Change {
    enum Kind { Set, RemoveKey, RemoveSection, Clear };
    Kind kind = Set;
    QString section;
    QString key;
    QString value;
    // The store file as read when the change was made.
    bool sectionWasStored = false;
    bool storeHadSections = false;
    // Order of the change in this process; what a write took is settled by it.
    quint64 seq = 0;
    // Made by a program that ended before it could write it.
    bool takenOver = false;
};

// What this process's own writes removed while changes waited: those removals
// are nobody else's deletions.
struct OwnRemovals {
    QStringList sections;
    bool emptied = false;
};

// Applies the changes in order. `found` is the store as found now, before any
// of them. Each change lands as if it had been written when it was made: one
// made in a section that another process has deleted since goes with that
// section, and so does every change made before another process emptied the
// store. Removing what is no longer there removes nothing.
void applyChanges(Doc &doc, const QList<Change> &changes, const Doc &found, const OwnRemovals &own);
// Adds what writing turned `found` into `written` removed.
void noteRemovals(OwnRemovals &own, const Doc &found, const Doc &written);

} // namespace vx::store::detail
