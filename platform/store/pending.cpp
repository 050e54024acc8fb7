/*
 * Merges queued changes into the store as found at write time: a Set is skipped once its section,
 * or every section, has gone since the change was made, unless this process's own earlier write
 * removed it. The other kinds apply as they are, and noteRemovals records those own removals after
 * each write.
 */
#include "pending.h"

namespace vx::store::detail {

namespace {
bool deletedElsewhere(const Change &c, const Doc &found, const OwnRemovals &own)
{
    if (c.storeHadSections && !found.hasSections() && !own.emptied)
        return true;
    // Example: a change made while [A] was stored, [A] now missing, and own.sections holding "a":
    // the case-insensitive match keeps the change.
    return c.sectionWasStored && !found.hasSection(c.section) && !own.sections.contains(c.section, Qt::CaseInsensitive);
}
} // namespace

void applyChanges(Doc &doc, const QList<Change> &changes, const Doc &found, const OwnRemovals &own)
{
    for (const Change &c : changes) {
        switch (c.kind) {
        case Change::Set:
            if (!deletedElsewhere(c, found, own))
                doc.set(c.section, c.key, c.value);
            break;
        case Change::RemoveKey: doc.removeKey(c.section, c.key); break;
        case Change::RemoveSection: doc.removeSection(c.section); break;
        case Change::Clear: doc.clear(); break;
        }
    }
}

void noteRemovals(OwnRemovals &own, const Doc &found, const Doc &written)
{
    for (const QString &section : found.sectionNames())
        if (!written.hasSection(section) && !own.sections.contains(section, Qt::CaseInsensitive))
            own.sections.append(section);
    if (found.hasSections() && !written.hasSections())
        own.emptied = true;
}

} // namespace vx::store::detail
