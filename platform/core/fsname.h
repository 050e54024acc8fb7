#pragma once
// File names are bytes on Linux, not text. A name copied from another system
// (Latin-1, CP932) is not valid UTF-8, and Qt's own conversion turns such
// bytes into U+FFFD, after which the file cannot be found again. Here a name's
// bytes become text reversibly: valid UTF-8 reads as itself, and each byte
// outside valid UTF-8 becomes the lone surrogate U+DC00 + byte, which no valid
// name holds. toNative() gives the exact bytes back, so a name travels as a
// QString from the folder read to every open, save and export; only what is
// drawn (display()) shows replacement characters.
//
// Every path handed to the system goes through toNative(), never through
// QFile::encodeName(), QFileInfo or QDir, which lose those bytes.
#include <QByteArray>
#include <QString>

namespace vx::fsname {

// The name as text; toNative(fromNative(b)) == b for every byte string.
QString fromNative(const char *bytes, qsizetype size);
inline QString fromNative(const QByteArray &bytes) { return fromNative(bytes.constData(), bytes.size()); }
QString fromNative(const char *bytes); // NUL-terminated

// The name's bytes: escaped bytes as themselves, everything else as UTF-8.
// A lone surrogate that is no escaped byte (no name read gives one) is
// written as U+FFFD.
QByteArray toNative(const QString &name);

// True when the name holds bytes that are not UTF-8.
bool hasRawBytes(const QString &name);

// The name as it is drawn: each escaped byte as U+FFFD, and each control
// character (a line break, a tab) as its picture (U+2400 + code), so that
// the name keeps to one line.
QString display(const QString &name);
// Text that may hold a name among other words (a caption, a message): each
// escaped byte drawn as U+FFFD, line breaks kept.
QString displayText(const QString &text);

} // namespace vx::fsname
