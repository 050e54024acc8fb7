#pragma once
// The frames of the ID3v2.2/2.3 tag in a file as they are stored, read apart
// from the reader (which keeps only what the editor shows), and what becomes of
// each in a tag of the other version: a save keeps them, or names those it
// cannot keep.
#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>
#include <optional>
#include <utility>

namespace ID3Module::stored {

// One frame as stored, unsynchronisation undone: `flags` holds the two flag
// bytes of ID3v2.3 (none in ID3v2.2), `body` everything behind the header.
// `reached`: the reader gets to it (it reads no tag past its cap), so a box
// may show what it holds; a frame built here is written within that reach.
struct Frame {
    QByteArray id;
    QByteArray flags;
    QByteArray body;
    bool reached = true;
};

struct StoredTag {
    int major = 0; // 0: no ID3v2.2/2.3 tag whose frames could be read
    QList<Frame> frames;
};

// Compressed or encrypted: our reader sees no text in it.
bool sealed(const Frame &f);

// Where the payload starts in the body: behind the added fields of the flags.
int payloadOffset(const Frame &f);

// Flags that claim added fields longer than the frame: it has no payload, and
// no reader takes a value from it.
bool damaged(const Frame &f);

// Two comment frames readers take for the same one: the same language and
// description (the format allows one of each).
bool sameComment(const Frame &a, const Frame &b);

// The description and text the reader takes from a comment frame, which a
// box showed; none for a damaged frame.
std::optional<std::pair<QString, QString>> commentTexts(const Frame &f);

// The ID3v2.2/2.3 tag at the file's start, up to the audio start: its frames
// up to the padding or the first one that does not fit (a damaged tag, which
// the editor has asked about already), or past `cap` bytes.
StoredTag storedTag(int fd, qint64 length, qint64 audioStart, const QString &path,
                    qint64 cap = std::numeric_limits<qint64>::max());

// The frame in the other version, or one with no ID where it has no place
// there (another layout, or compression, encryption or more than 16 MB,
// which ID3v2.2 frames cannot hold). A group's mark does not go with it to
// ID3v2.2: see lostForm.
Frame converted(const Frame &f, int to);
// What of the frame another version drops although it keeps the frame
// (its group's mark), for the question; empty when nothing.
QString lostForm(const Frame &f, int to);

// What a user knows a frame as, for the question before it goes.
QString frameName(const QByteArray &id);

} // namespace ID3Module::stored
