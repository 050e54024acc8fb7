#pragma once
// Per-user settings store: application -> section -> key -> text value.
//
// One INI-style file per application under $XDG_CONFIG_HOME (default
// ~/.config). Section and key names compare case-insensitively; the first
// spelling written is kept. Safe for several processes at once: every change
// is read-merge-write under a cross-process lock, written to a temporary file,
// flushed and renamed over the store, so a crash leaves the old or the new file.
//
// A change never waits long for another process's lock: when the lock stays
// taken for a moment, the change is kept in this process (its reads see it)
// and a helper thread writes it, in order with every later change, as soon as
// the lock is free. Waiting changes are also kept in a file beside the store:
// when the program ends (or is killed) before the lock is free, the next
// program that reads the store takes them over. A change made before another
// process deleted its section
// (or the whole store) goes with that section, as if it had been written when
// it was made; one made after the deletion stays.
#include <QString>
#include <QStringList>

#include <functional>

namespace vx::store {

// What became of a change.
enum class Outcome {
    Unchanged, // the store already held it
    Written,
    Pending, // another process holds the lock: written as soon as it lets go
};

// Value of app/section/key, or `def` when the key or section is missing or the
// store cannot be read.
QString GetSetting(const QString &app, const QString &section, const QString &key,
                   const QString &def = QString());

// Writes a value, creating the section. Throws vx::RuntimeError when the store
// cannot be written at all (naming the file or folder and why); the change is
// then dropped.
Outcome SaveSetting(const QString &app, const QString &section, const QString &key, const QString &value);

// Deletes one key. Throws vx::RuntimeError (err::InvalidCall) when the key or
// section does not exist, and on write failure.
Outcome DeleteSetting(const QString &app, const QString &section, const QString &key);

// Deletes a whole section. Throws vx::RuntimeError (err::InvalidCall) when it
// does not exist, and on write failure.
Outcome DeleteSection(const QString &app, const QString &section);

// Deletes every section of the application. Throws vx::RuntimeError
// (err::InvalidCall) when the application has no settings, and on write failure.
Outcome DeleteApplication(const QString &app);

// Section names and key names as stored (first spelling), for tools and tests.
QStringList Sections(const QString &app);
QStringList Keys(const QString &app, const QString &section);

// Path of the application's store file.
QString StorePath(const QString &app);

// Whether changes of this process still wait for another process's lock.
bool HasPending();
// Writes every change still waiting, each store waiting for its lock up to the
// lock time-out (10 s); with `leaveKept`, changes kept beside the store get
// only a moment (the next program writes them). False when something was not
// written.
bool FlushPending(bool leaveKept = false);
// Withdraws every change this process made that still waits (one being
// written at this very moment may still land); changes it took over from an
// ended program stay.
void DiscardPending();
// Told on the window thread (the thread of the application object) when a
// change that waited cannot be written once the lock is free; `description`
// names the file or folder and why. Returns the handler it replaces.
std::function<void(const QString &description)>
setDeferredFailureHandler(std::function<void(const QString &description)> handler);

} // namespace vx::store
