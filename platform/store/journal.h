#pragma once
// Changes that wait for the lock are also kept in a file beside the store,
// ".NAME.wait.PID", locked by the program that made them for as long as it
// runs. When a program ends (or is killed) before it could write them, its
// file is left unlocked: the next program that reads the store takes the
// changes over and writes them once the lock is free.
#include "file.h"
#include "pending.h"

#include <memory>
#include <vector>

namespace vx::store::detail {

// The file's text: every waiting change in order, and the sections this
// program's own writes removed meanwhile. Parsing gives false for a file of
// another kind (it is then left alone).
QByteArray journalText(const QList<Change> &changes, const OwnRemovals &own);
bool parseJournal(const QByteArray &text, QList<Change> &changes, OwnRemovals &own);

// This process's file beside the store at `storePath`.
QByteArray journalPath(const QByteArray &storePath);

// Writes the text as this process's file, replacing what it held, and keeps
// it locked through `held`. False when it could not be written (the changes
// then live in memory only).
bool writeJournal(std::unique_ptr<Fd> &held, const QByteArray &path, const QByteArray &text);
// Removes this process's file.
void removeJournal(std::unique_ptr<Fd> &held, const QByteArray &path);

// A file left by a program that no longer runs, locked by us while we take it over.
struct Orphan {
    QByteArray path;
    std::unique_ptr<Fd> lock;
    QList<Change> changes;
    OwnRemovals own;
};
// The files beside the store that no running program holds, `ours` (the file
// this process holds, if any) excepted; a file of an ended program with this
// process's number is one of them. `othersLeft` tells whether files of running
// programs were seen, which may end at any time.
std::vector<Orphan> claimOrphans(const QByteArray &storePath, const QByteArray &ours, bool &othersLeft);
// Once their changes are kept elsewhere.
void removeOrphan(Orphan &orphan);

} // namespace vx::store::detail
