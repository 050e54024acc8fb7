#include "fileio.h"
#include "fixture_test.h"

#include "platform/core/errors.h"

#include <QFileInfo>

#include <csignal>
#include <functional>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ID3Module;
using namespace id3test;

namespace {

class WriteTest : public Files {};

ID3v2TagRecord v2(int major, int encoding = 0, bool unsync = false)
{
    ID3v2TagRecord r;
    r.MajorVersion = static_cast<quint8>(major);
    r.Encoding = static_cast<quint8>(encoding);
    r.Unsynchronisation = unsync;
    return r;
}

// The record with one field set to a value of the round's, or cleared: the
// text `text`, else the year (`year`), else the comment's text (its
// description goes with a clear).
ID3v2TagRecord withEdit(ID3v2TagRecord r, QString ID3v2TagRecord::*text, bool year, bool clear, int round)
{
    const QString value = clear ? QString() : QStringLiteral("新%1").arg(round);
    if (text) {
        r.*text = value;
    } else if (year) {
        r.Year = static_cast<qint16>(clear ? 0 : 1000 + round);
        r.YearText = clear ? QString() : QString::number(r.Year);
    } else {
        r.CommentBody = value;
        if (clear)
            r.CommentDescription.clear();
    }
    return r;
}

TEST_F(WriteTest, PayloadsFramesAndTagLayout)
{
    EXPECT_EQ(BuildTextPayload(0, QStringLiteral("ab")), QByteArray("\0ab\0", 4));
    EXPECT_EQ(BuildTextPayload(1, QStringLiteral("aあ")), bytes({1, 0xFF, 0xFE, 'a', 0, 0x42, 0x30, 0, 0}));
    EXPECT_EQ(BuildCommentPayload(0, QStringLiteral("d\r\n"), QStringLiteral("a\r\nb")),
              QByteArray("\0jpnd\r\n\0a\nb", 11));
    EXPECT_EQ(BuildCommentPayload(1, QStringLiteral("d"), QStringLiteral("e")),
              bytes({1, 'j', 'p', 'n', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'e', 0}));
    EXPECT_TRUE(BuildTextPayload(2, QStringLiteral("x")).isEmpty());

    // Every text empty: the header alone; a year 0 only when there is a year text.
    EXPECT_EQ(BuildID3v2Tag(v2(3)), tagV2(3, 0, QByteArray()));
    ID3v2TagRecord zero = v2(2);
    zero.YearText = QStringLiteral("0");
    EXPECT_EQ(BuildID3v2Tag(zero), tagV2(2, 0, frame22("TYE", latin("0000") + QByteArray(1, '\0'))));
    EXPECT_EQ(BuildCommentPayload(0, QString(), QStringLiteral("c"), "eng"), QByteArray("\0eng\0c", 6));

    ID3v2TagRecord r = v2(3);
    r.Year = 1999;
    r.Title = QString(300 - 10 - 10 - 6 - 2, QLatin1Char('t'));
    const QByteArray tag = BuildID3v2Tag(r);
    EXPECT_EQ(tag.mid(6, 4), bytes({0, 0, 2, 0x2C}));
    EXPECT_EQ(tag.mid(10, 4), QByteArray("TIT2"));
    r.CommentBody = QStringLiteral("c");
    r.Album = QStringLiteral("a");
    const QByteArray ordered = BuildID3v2Tag(r);
    EXPECT_LT(ordered.indexOf("TALB"), ordered.indexOf("TIT2"));
    EXPECT_LT(ordered.indexOf("TYER"), ordered.indexOf("COMM"));
}

TEST_F(WriteTest, UnsynchronisationInsertsZerosAndEndsAfterAFinalFF)
{
    QByteArray out;
    EXPECT_EQ(WriteFrameSize(0xFFE3, 4, out, true, 'X'), 0xE3);
    EXPECT_EQ(out, bytes({0, 0, 0xFF, 0, 0xE3}));
    ID3v2TagRecord r = v2(3, 0, true);
    r.Title = QString::fromLatin1("\xFF\xE3\xFF\x41");
    r.Performer = QString::fromLatin1("\xFF");
    // CP932 cannot hold U+00FF: go through UTF-16, whose units hold FF pairs.
    EXPECT_THROW(BuildID3v2Tag(r), vx::RuntimeError);
    r.Encoding = 1;
    r.Title = QString(QChar(0xE3FF)) + QChar(0x00FF);
    r.Performer.clear();
    r.CommentBody = QString(QChar(0xFF41)) + QChar(0xFFFF);
    QByteArray tag = BuildID3v2Tag(r);
    // Title units FF E3 FF 00, then the terminator 00 00.
    EXPECT_NE(tag.indexOf(bytes({0xFF, 0x00, 0xE3, 0xFF, 0x00, 0x00, 0x00, 0x00})), -1);
    EXPECT_NE(tag.indexOf(bytes({'p', 'n', 0xFF, 0x00, 0xFE, 0, 0})), -1);
    EXPECT_EQ(tag.right(9), bytes({0xFF, 0x00, 0xFE, 0x41, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}).right(9))
        << "a last FF is followed by 00";
    EXPECT_EQ(tag[5], '\x80');
    const ID3v2TagRecord back = ReadID3v2Tag(put("u.mp3", tag + mpegFrames(1)));
    EXPECT_EQ(back.Title, r.Title);
    EXPECT_EQ(back.CommentBody, r.CommentBody);
}

TEST_F(WriteTest, ID3v1BlockFieldsLimitsAndCodePage)
{
    ID3v1TagRecord r;
    r.Title = QStringLiteral("あ") + QString(29, QLatin1Char('x')); // 31 bytes: the whole あ or none
    r.Comment = QString(30, QLatin1Char('c'));
    r.Track = 12;
    r.Genre = 17;
    QByteArray b = BuildID3v1Block(r, true);
    EXPECT_EQ(b.size(), 128);
    EXPECT_EQ(b.mid(3, 30), ToCodePage(QStringLiteral("あ") + QString(28, QLatin1Char('x'))));
    EXPECT_EQ(b.mid(93, 4), QByteArray("0000"));
    EXPECT_EQ(b.mid(97, 28), QByteArray(28, 'c'));
    EXPECT_EQ(b[125], '\0');
    EXPECT_EQ(b[126], '\x0C');
    EXPECT_EQ(b[127], '\x11');
    b = BuildID3v1Block(r, false);
    EXPECT_EQ(b.mid(97, 30), QByteArray(30, 'c'));
    r.Track = 300;
    EXPECT_THROW(BuildID3v1Block(r, true), vx::RuntimeError);
    r.Track = 1;
    r.Artist = QStringLiteral("Ωmega ☃");
    const QString p = put("a.mp3", mpegFrames(2));
    try {
        WriteID3v1Tag(p, p, false, KindNone, r, 1);
        ADD_FAILURE() << "no error";
    } catch (const vx::RuntimeError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Ωmega ☃")));
    }
    EXPECT_EQ(content(p), mpegFrames(2)) << "nothing written";
    EXPECT_EQ(names(), QStringList{QStringLiteral("a.mp3")});
}

TEST_F(WriteTest, ID3v1InPlaceKeepsOneBlockAndTheID3v2TagBeforeTheAudio)
{
    const QByteArray audio = mpegFrames(3);
    ID3v1TagRecord r;
    r.Title = QStringLiteral("New");
    const QByteArray block = BuildID3v1Block(r, false);

    QString p = put("v1.mp3", audio + v1Block("Old", "", 1, 2));
    WriteID3v1Tag(p, p, false, KindV11, r, 1);
    EXPECT_EQ(content(p), audio + block);

    p = put("none.mp3", audio);
    WriteID3v1Tag(p, p, false, KindNone, r, 1);
    EXPECT_EQ(content(p), audio + block);

    const QByteArray tag = tagV2(3, 0, frame23("TIT2", latin("x")));
    for (bool trailing : {false, true}) {
        p = put("v2.mp3", tag + audio + (trailing ? v1Block("Old", "", 1, 2) : QByteArray()));
        WriteID3v1Tag(p, p, false, KindV23, r, tag.size() + 1);
        EXPECT_EQ(content(p), tag + audio + block) << trailing;
    }
    // A later version's tag loaded as "no tag" stays too.
    const QByteArray v24 = tagV2(4, 0, frame23("TIT2", latin("x")));
    p = put("v24.mp3", v24 + audio);
    WriteID3v1Tag(p, p, false, KindNone, r, tag.size() + 1);
    EXPECT_EQ(content(p), v24 + audio + block);
    // A file claimed to hold a block that is not there keeps all its audio.
    p = put("gone.mp3", audio);
    WriteID3v1Tag(p, p, false, KindV1, r, 1);
    EXPECT_EQ(content(p), audio + block);
    EXPECT_EQ(names().size(), 5) << names().join(QLatin1Char(' ')).toStdString();
}

TEST_F(WriteTest, ID3v2KeepsTheID3v1BlockRemovalDropsBothAndTheAudioStartIsReturned)
{
    const QByteArray audio = mpegFrames(3);
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("old")));
    ID3v2TagRecord r = v2(2);
    r.Title = QStringLiteral("T");
    QString p = put("s.mp3", old + audio + v1Block("x", "", 0, 0));
    const qint64 start = WriteID3v2Tag(p, p, r, old.size() + 1);
    const QByteArray tag = BuildID3v2Tag(r);
    EXPECT_EQ(content(p), tag + audio + v1Block("x", "", 0, 0));
    EXPECT_EQ(start, ReadID3v2Tag(p).TagSize + 11);

    RemoveTag(p, p, start);
    EXPECT_EQ(content(p), audio);
    // A file that is only a 128-byte block is audio as far as the copy knows.
    p = put("only.mp3", v1Block("x", "", 0, 0));
    RemoveTag(path("copy.mp3"), p, 1);
    EXPECT_EQ(content(path("copy.mp3")), content(p));
    // One byte of audio is audio too.
    p = put("one.mp3", old + "A");
    RemoveTag(p, p, old.size() + 1);
    EXPECT_EQ(content(p), QByteArray("A"));
}

TEST_F(WriteTest, BackupNamesComeFromTheFileName)
{
    EXPECT_EQ(MakeBackupName(path("song.mp3")), path("song_old.mp3"));
    put("song_old.mp3", "x");
    EXPECT_EQ(MakeBackupName(path("song.mp3")), path("song_old1.mp3"));
    put("song_old1.mp3", "x");
    EXPECT_EQ(MakeBackupName(path("song.mp3")), path("song_old2.mp3"));
    EXPECT_EQ(MakeBackupName(QStringLiteral("/m/a.b/song")), QStringLiteral("/m/a.b/song_old"));
    EXPECT_EQ(MakeBackupName(QStringLiteral("/m/a.b/x.tar.mp3")), QStringLiteral("/m/a.b/x.tar_old.mp3"));
}

TEST_F(WriteTest, SavesKeepPermissionsReplaceOtherFilesAndFindTheSameFile)
{
    const QByteArray audio = mpegFrames(2);
    ID3v2TagRecord r = v2(3);
    r.Title = QStringLiteral("T");
    const QString p = put("perm.mp3", audio);
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0640), 0);
    const qint64 start = WriteID3v2Tag(p, p, r, 1);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Another spelling of the same file, and a link to it: saved in place.
    const QString dotted = QFileInfo(p).path() + QStringLiteral("/./") + QStringLiteral("perm.mp3");
    RemoveTag(dotted, p, start);
    EXPECT_EQ(content(p), audio);
    ASSERT_EQ(::symlink(QFile::encodeName(p).constData(), QFile::encodeName(path("link.mp3")).constData()), 0);
    WriteID3v2Tag(path("link.mp3"), p, r, 1);
    EXPECT_EQ(content(p), BuildID3v2Tag(r) + audio);
    EXPECT_TRUE(QFileInfo(path("link.mp3")).isSymLink());

    // Save as onto an existing file replaces it with the tag and the audio.
    const QString other = put("other.mp3", QByteArray(5000, 'z'));
    ID3v1TagRecord v1;
    WriteID3v1Tag(other, p, true, KindV23, v1, start);
    EXPECT_EQ(content(other), BuildID3v2Tag(r) + audio + BuildID3v1Block(v1, true));
    EXPECT_EQ(content(p), BuildID3v2Tag(r) + audio);
    EXPECT_EQ(names().size(), 3);
}

TEST_F(WriteTest, AFailedRewriteLeavesTheOriginalAndNoBackup)
{
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("x"))) + mpegFrames(30);
    const QString p = put("full.mp3", old);
    // A disk that fills up half-way: writes past the limit fail with EFBIG.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const sighandler_t oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ID3v1TagRecord v1;
    EXPECT_THROW(WriteID3v2Tag(p, p, v2(3), 1), vx::RuntimeError);
    EXPECT_THROW(WriteID3v1Tag(p, p, false, KindV23, v1, 20), vx::RuntimeError);
    EXPECT_THROW(RemoveTag(path("other.mp3"), p, 20), vx::RuntimeError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(content(p), old);
    EXPECT_EQ(names(), QStringList{QStringLiteral("full.mp3")});
    EXPECT_THROW(WriteID3v2Tag(p, path("missing.mp3"), v2(3), 1), vx::RuntimeError);
    EXPECT_THROW(WriteID3v2Tag(path("no/such/dir.mp3"), p, v2(3), 1), vx::RuntimeError);
    EXPECT_EQ(names(), QStringList{QStringLiteral("full.mp3")});
}

TEST_F(WriteTest, AnAudioStartPastTheEndIsRefusedAndChangesNothing)
{
    const QByteArray old = QByteArray("ID3\x03\0\0", 6) + syncsafe(1 << 20) + frame23("TIT2", latin("x")) +
                           QByteArray(3000, 'z');
    const QString p = put("damaged.mp3", old);
    const qint64 claimed = (1 << 20) + 11;
    ID3v1TagRecord v1;
    const QString other = path("other.mp3");
    const std::function<void()> saves[] = {
        [&] { WriteID3v2Tag(p, p, v2(3), claimed); },
        [&] { WriteID3v1Tag(p, p, true, KindV23, v1, claimed); },
        [&] { RemoveTag(p, p, claimed); },
        [&] { WriteID3v2Tag(other, p, v2(2), claimed); },
    };
    for (const auto &save : saves) {
        try {
            save();
            ADD_FAILURE() << "saved";
        } catch (const vx::RuntimeError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("音声データ"))) << qPrintable(e.description());
        }
    }
    EXPECT_EQ(content(p), old);
    EXPECT_EQ(names(), QStringList{QStringLiteral("damaged.mp3")});
    // One past the end is a tag with no audio behind it.
    const QByteArray tagOnly = tagV2(3, 0, frame23("TIT2", latin("x")));
    const QString t = put("tag.mp3", tagOnly);
    RemoveTag(t, t, tagOnly.size() + 1);
    EXPECT_EQ(content(t), QByteArray());
}

// "TAG" 128 bytes before the end of a tiny file stands inside the ID3v2 tag:
// no save takes it for an ID3v1 block, and the audio stays.
TEST_F(WriteTest, TagBytesInsideTheID3v2TagAreNoID3v1Block)
{
    const QByteArray audio = bytes({0xFF, 0xFB, 0x90, 0x44}) + QByteArray(40, '\0');
    QByteArray tag = tagV2(3, 0, frame23("TXXX", latin("x") + QByteArray(200, 'p')));
    const qsizetype at = tag.size() + audio.size() - 128;
    ASSERT_TRUE(at > 30 && at + 3 < tag.size());
    tag.replace(at, 3, "TAG");
    const QByteArray old = tag + audio;
    const qint64 start = tag.size() + 1;
    ID3v2TagRecord r = v2(3);
    r.Title = QStringLiteral("T");
    ID3v1TagRecord v1;
    struct Case {
        const char *name;
        std::function<void(const QString &)> save;
        QByteArray expected;
    };
    const Case cases[] = {
        {"ID3v2", [&](const QString &p) { WriteID3v2Tag(p, p, r, start); },
         tagV2(3, 0, framesOf(tag).at(0) + frame23("TIT2", latin("T") + QByteArray(1, '\0'))) + audio},
        {"ID3v1", [&](const QString &p) { WriteID3v1Tag(p, p, false, KindV23, v1, start); },
         old + BuildID3v1Block(v1, false)},
        {"no tag", [&](const QString &p) { RemoveTag(p, p, start); }, audio},
    };
    for (const Case &c : cases) {
        const QString p = put("tiny.mp3", old);
        EXPECT_TRUE(ReadID3v1Bytes(p, start).isEmpty()) << c.name;
        c.save(p);
        EXPECT_EQ(content(p), c.expected) << c.name;
    }
}

// Random tags as taggers leave them (duplicate fields, comments in several
// languages, grouped, compressed and damaged frames, headers whose ID is no
// frame ID, a frame cut by the tag's end, padding), one random field set or
// cleared: the field reads back as the user left it, every other field as it
// was shown, and every frame the edit did not touch (all but the field's own,
// or for the comment the shown one and those with its language and
// description) stays byte for byte, in order; the cut frame and the headers
// that are no frames go, as the editor warned.
TEST_F(WriteTest, RandomTagsReadBackTheEditAndKeepEveryFrameItDidNotTouch)
{
    struct Field {
        const char *id[2]; // ID3v2.2, ID3v2.3
        QString ID3v2TagRecord::*text; // nullptr: the year or the comment
    };
    const Field fields[] = {
        {{"TT2", "TIT2"}, &ID3v2TagRecord::Title},     {{"TP1", "TPE1"}, &ID3v2TagRecord::Performer},
        {{"TAL", "TALB"}, &ID3v2TagRecord::Album},     {{"TCO", "TCON"}, &ID3v2TagRecord::Genre},
        {{"TRK", "TRCK"}, &ID3v2TagRecord::Track},     {{"TT1", "TIT1"}, &ID3v2TagRecord::Series},
        {{"TT3", "TIT3"}, &ID3v2TagRecord::Subtitle},  {{"TP2", "TPE2"}, &ID3v2TagRecord::Band},
        {{"TP3", "TPE3"}, &ID3v2TagRecord::Conductor}, {{"TP4", "TPE4"}, &ID3v2TagRecord::Remixer},
        {{"TYE", "TYER"}, nullptr},                    {{"COM", "COMM"}, nullptr},
    };
    constexpr int kYear = 10;
    constexpr int kComment = 11;
    const char *const others[2][4] = {{"PIC", "ULT", "TXX", "XYZ"}, {"APIC", "USLT", "TXXX", "PRIV"}};
    const auto texts = [&](const ID3v2TagRecord &r) {
        QStringList out;
        for (const Field &f : fields)
            out << (f.text ? r.*f.text : QString());
        return out << r.YearText << r.CommentDescription << r.CommentBody;
    };
    std::mt19937 rng(20261214);
    const auto random = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QByteArray audio = mpegFrames(2);
    for (int round = 0; round < 300; ++round) {
        const std::string what = "round " + std::to_string(round);
        const int major = 2 + random(2);
        const bool v23 = major == 3;
        const int head = v23 ? 10 : 6;
        struct Made {
            QByteArray whole;   // header and body, as stored before unsynchronisation
            QByteArray payload; // behind the flags' fields; null when no reader sees text in it
            bool stray = false; // its ID is no frame ID: the reader goes on behind it, the save drops it
        };
        QList<Made> frames;
        QList<int> present;
        for (int n = 1 + random(9); n > 0; --n) {
            if (random(12) == 0) {
                const char *id = v23 ? (random(2) ? "TT2\0" : "Tit2") : "tt2";
                frames.append({v23 ? frame23(id, "junk") : frame22(id, "junk"), {}, true});
                continue;
            }
            // Titles and comments most often: duplicates come up.
            const int pick = random(10) < 6 ? (random(2) ? 0 : kComment) : random(3) ? random(12) : -1;
            if (pick >= 0)
                present.append(pick);
            QByteArray payload;
            const char *id = pick < 0 ? others[major - 2][random(4)] : fields[pick].id[major - 2];
            if (pick == kComment) {
                const char *const descs[] = {"", "d", "iTunNORM"};
                payload = bytes({0}) + (random(2) ? "eng" : "jpn") + descs[random(3)] + bytes({0}) +
                          QByteArray::number(random(100));
            } else if (pick == kYear) {
                payload = latin(QByteArray::number(1900 + random(100)));
            } else if (pick >= 0) {
                payload = random(2) ? latin("v" + QByteArray::number(random(100)))
                                    : wide(QStringLiteral("値%1").arg(random(100)));
            } else {
                for (int k = random(30); k > 0; --k)
                    payload.append(static_cast<char>(random(4) == 0 ? 0xFF : random(256)));
            }
            if (!v23) {
                frames.append({frame22(id, payload), payload});
                continue;
            }
            const int status = QList<int>{0, 0, 0x80, 0x40, 0x20}[random(5)];
            switch (random(8)) {
            case 0: // grouped: the reader drops the group's mark
                frames.append({frame23(id, bytes({random(256)}) + payload, 0x20), payload});
                break;
            case 1: // compressed: nobody here reads it
                frames.append({frame23(id, be32(99) + payload, 0x80), {}});
                break;
            case 2: // damaged: the flags claim more than the frame holds
                frames.append({frame23(id, "ab", 0x80), {}});
                break;
            default:
                frames.append({frame23(id, payload), payload});
            }
            frames.back().whole[8] = static_cast<char>(status);
        }
        QByteArray body;
        for (const Made &m : frames)
            body += m.whole;
        if (random(5) == 0) // a frame the tag's end cuts
            body += QByteArray(others[major - 2][2]) + (v23 ? be32(500) + bytes({0, 0}) : bytes({0, 1, 0})) + "cut";
        else if (random(4) == 0)
            body += QByteArray(random(40), '\0');
        const bool unsync = random(2);
        const QByteArray tag = tagV2(major, unsync ? 0x80 : 0, unsync ? unsynced(body) : body);
        const QString p = put("r.mp3", tag + audio);
        ID3v2Extent extent;
        ID3v2TagRecord shown = ReadID3v2Tag(p, &extent);
        ASSERT_EQ(extent.AudioStart, tag.size() + 1) << what;

        const int field = present.isEmpty() || random(3) == 0 ? random(12) : present[random(int(present.size()))];
        // The encoding as the editor showed it: the edit keeps it.
        shown.Encoding = static_cast<quint8>(field == kComment ? 1 : random(2));
        const bool clear = random(3) == 0;
        // A comment in UTF-16: the description as read may have no CP932 form.
        const ID3v2TagRecord edited = withEdit(shown, fields[field].text, field == kYear, clear, round);
        WriteID3v2Tag(p, p, edited, extent.AudioStart, &shown);

        // The field reads back as set, every other one as shown.
        const ID3v2TagRecord back = ReadID3v2Tag(p);
        EXPECT_EQ(texts(back), texts(edited)) << what << (clear ? " cleared" : " set") << " field " << field;
        EXPECT_EQ(back.Year, edited.Year) << what;
        EXPECT_TRUE(content(p).endsWith(audio)) << what;
        EXPECT_EQ(content(p).at(5), tag.at(5)) << what << ": unsynchronisation as read";

        // The frames the edit touched: the field's own; for the comment the
        // shown one (the last a reader takes text from) and its duplicates.
        const QByteArray id(fields[field].id[major - 2]);
        const auto commentKey = [](const QByteArray &payload) { return payload.left(payload.indexOf('\0', 4) + 1); };
        const auto isDamaged = [head](const Made &m) { return m.payload.isNull() && m.whole.size() == head + 2; };
        qsizetype shownComment = -1;
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames[i].whole.startsWith(id) && !isDamaged(frames[i]))
                shownComment = i;
        const bool readable = shownComment >= 0 && !frames[shownComment].payload.isNull();
        QList<QByteArray> untouched;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const Made &m = frames[i];
            bool touched = m.whole.startsWith(id);
            if (touched && field == kComment)
                touched = i == shownComment || (readable && !m.payload.isNull() &&
                                                commentKey(m.payload) == commentKey(frames[shownComment].payload));
            if (!touched && !m.stray)
                untouched.append(m.whole);
        }
        QList<QByteArray> after = framesOf(content(p));
        // At most one frame is the user's: the first that is not kept.
        qsizetype mine = 0;
        while (mine < untouched.size() && mine < after.size() && after[mine] == untouched[mine])
            ++mine;
        if (mine < after.size()) {
            EXPECT_TRUE(after[mine].startsWith(id)) << what;
            if (field == kComment && readable) {
                EXPECT_EQ(after[mine].mid(head + 1, 3), frames[shownComment].payload.mid(1, 3))
                    << what << ": the language stays";
            }
            after.removeAt(mine);
        }
        EXPECT_EQ(after, untouched) << what;
    }
}

// Behind an extended header (with or without a CRC) the frames are found and
// kept; the header itself is not written again (its CRC would be wrong).
TEST_F(WriteTest, FramesBehindAnExtendedHeaderAreKept)
{
    const QByteArray artist = frame23("TPE1", wide(QStringLiteral("山田太郎")));
    const QByteArray frames = artist + frame23("TIT2", latin("old"));
    const QByteArray audio = mpegFrames(2);
    for (bool crc : {false, true}) {
        const QByteArray ext = crc ? be32(10) + bytes({0x80, 0}) + be32(0) + be32(0x12345678) : be32(6) + bytes({0, 0}) + be32(0);
        const QString p = put("ext.mp3", tagV2(3, 0x40, ext + frames) + audio);
        const ID3v2TagRecord shown = ReadID3v2Tag(p);
        ID3v2TagRecord edited = shown;
        edited.Title = QStringLiteral("new");
        WriteID3v2Tag(p, p, edited, shown.TagSize + 11, &shown);
        EXPECT_EQ(content(p), tagV2(3, 0, artist + frame23("TIT2", latin("new") + QByteArray(1, '\0'))) + audio) << crc;
    }
}

// The comment the user edited is the one the box showed, even where another
// program wrote comments behind it since: theirs stay, and the user's reads
// back, being the last.
TEST_F(WriteTest, AnEditedCommentReplacesTheOneShownAndKeepsCommentsWrittenSince)
{
    const QByteArray audio = mpegFrames(2);
    const auto comment = [](const char *language, const QByteArray &description, const QByteArray &text) {
        return frame23("COMM", bytes({0}) + language + description + bytes({0}) + text);
    };
    const QByteArray mine = comment("eng", "d", "new");
    const QByteArray norm = comment("eng", "iTunNORM", "0A2B");
    const QByteArray title = frame23("TIT2", latin("T"));
    struct Case {
        const char *name;
        QByteArray read;              // the tag the window showed
        QByteArray now;               // the tag in the song at the save
        QList<QByteArray> expected;   // the frames saved
    };
    const Case cases[] = {
        {"unchanged", comment("eng", "d", "x"), norm + comment("eng", "d", "x") + title, {norm, mine, title}},
        {"theirs added behind", comment("eng", "d", "x"), comment("eng", "d", "x") + norm + title, {norm, mine, title}},
        {"theirs added behind, ours changed by them", comment("eng", "d", "x"),
         comment("eng", "d", "y") + title + norm, {title, norm, mine}},
        {"two of ours, theirs behind", comment("eng", "d", "x"),
         comment("eng", "d", "x") + comment("eng", "d", "x") + norm, {norm, mine}},
    };
    for (const Case &c : cases) {
        const QString p = put("c.mp3", tagV2(3, 0, c.read) + audio);
        const ID3v2TagRecord shown = ReadID3v2Tag(p);
        put("c.mp3", tagV2(3, 0, c.now) + audio);
        ID3v2TagRecord edited = shown;
        edited.MajorVersion = 3;
        edited.CommentBody = QStringLiteral("new");
        WriteID3v2Tag(p, p, edited, ReadLayout(p).audioStart(), &shown);
        EXPECT_EQ(framesOf(content(p)), c.expected) << c.name;
        EXPECT_EQ(ReadID3v2Tag(p).CommentBody, QStringLiteral("new")) << c.name;
        EXPECT_TRUE(content(p).endsWith(audio)) << c.name;
    }
}

// Random songs re-tagged by another program after the window read them
// (frames added, dropped, changed, duplicated), one random field edited or
// cleared from what the window showed: the field reads back as the user left
// it, every other field as the other program left it, and every frame of
// theirs the edit does not stand for (all but the field's own; for the
// comment, those with the description the window showed) stays byte for
// byte, in order, before their audio.
TEST_F(WriteTest, RandomSongsChangedSinceTheReadKeepTheirFramesBesideTheEdit)
{
    struct Field {
        const char *id;
        QString ID3v2TagRecord::*text; // nullptr: the year or the comment
    };
    const Field fields[] = {{"TIT2", &ID3v2TagRecord::Title}, {"TPE1", &ID3v2TagRecord::Performer},
                            {"TALB", &ID3v2TagRecord::Album}, {"TYER", nullptr}, {"COMM", nullptr}};
    constexpr int kYear = 3;
    constexpr int kComment = 4;
    const auto texts = [](const ID3v2TagRecord &r) {
        return QStringList{r.Title, r.Performer, r.Album, r.YearText, r.CommentDescription, r.CommentBody};
    };
    std::mt19937 rng(20261215);
    const auto random = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char *const descriptions[] = {"", "d", "iTunNORM"};
    const auto randomFrame = [&]() {
        const int pick = random(7);
        if (pick == kComment || pick == 5)
            return frame23("COMM", bytes({0}) + (random(2) ? "eng" : "jpn") + descriptions[random(3)] + bytes({0}) +
                                       QByteArray::number(random(100)));
        if (pick == kYear)
            return frame23("TYER", latin(QByteArray::number(1900 + random(100))));
        if (pick == 6)
            return frame23(random(2) ? "TXXX" : "PRIV", QByteArray::number(random(1000)));
        return frame23(fields[pick].id, random(2) ? latin("v" + QByteArray::number(random(100)))
                                                  : wide(QStringLiteral("値%1").arg(random(100))));
    };
    const auto descriptionOf = [](const QByteArray &frame) {
        const QByteArray payload = frame.mid(10);
        return payload.mid(4, payload.indexOf('\0', 4) - 4);
    };
    for (int round = 0; round < 300; ++round) {
        const std::string what = "round " + std::to_string(round);
        QList<QByteArray> read;
        for (int n = random(8); n > 0; --n)
            read.append(randomFrame());
        const QString p = put("s.mp3", tagV2(3, 0, read.join()) + mpegFrames(2));
        ID3v2TagRecord shown = ReadID3v2Tag(p);
        shown.Encoding = 1;

        // The other program: frames kept, dropped, changed, and new ones anywhere.
        QList<QByteArray> theirs;
        for (const QByteArray &frame : read) {
            const int fate = random(6);
            if (fate == 0)
                continue;
            theirs.append(fate == 1 ? randomFrame() : frame);
        }
        for (int n = random(4); n > 0; --n)
            theirs.insert(random(int(theirs.size()) + 1), randomFrame());
        const QByteArray audio = mpegFrames(1 + random(3));
        put("s.mp3", tagV2(3, 0, theirs.join()) + audio);
        const ID3v2TagRecord now = ReadID3v2Tag(p);

        const int field = random(5);
        const bool clear = random(3) == 0;
        ID3v2TagRecord edited = withEdit(shown, fields[field].text, field == kYear, clear, round);
        edited.MajorVersion = 3;
        if (texts(edited) == texts(shown))
            continue; // nothing edited
        WriteID3v2Tag(p, p, edited, ReadLayout(p).audioStart(), &shown);

        // The field as the user left it, the others as they are now.
        const ID3v2TagRecord back = ReadID3v2Tag(p);
        QStringList expected = texts(now);
        const QStringList mine = texts(edited);
        if (field == kComment)
            expected.replace(4, mine[4]), expected.replace(5, mine[5]);
        else
            expected.replace(field == kYear ? 3 : field, mine[field == kYear ? 3 : field]);
        EXPECT_EQ(texts(back), expected) << what << (clear ? " cleared" : " set") << " field " << field;
        EXPECT_TRUE(content(p).endsWith(audio)) << what;

        // Their frames, but for the field's own (for the comment: those with
        // the description shown, which the edit may stand for), as they were.
        const QByteArray id(fields[field].id);
        const auto standsFor = [&](const QByteArray &frame) {
            return frame.startsWith(id) &&
                   (field != kComment || descriptionOf(frame) == shown.CommentDescription.toUtf8());
        };
        QList<QByteArray> untouched = theirs;
        untouched.removeIf(standsFor);
        QList<QByteArray> after = framesOf(content(p));
        after.removeIf(standsFor);
        // At most one frame is the user's: the first that is not theirs.
        qsizetype at = 0;
        while (at < untouched.size() && at < after.size() && after[at] == untouched[at])
            ++at;
        if (at < after.size() && after.size() > untouched.size()) {
            EXPECT_TRUE(after[at].startsWith(id)) << what;
            after.removeAt(at);
        }
        EXPECT_EQ(after, untouched) << what << " field " << field;
    }
}

// A writer given the stamp its tag and audio start were found under refuses
// a source written since, saying so, and leaves it as the other program did.
TEST_F(WriteTest, AWriterRefusesASourceChangedSinceItsLayoutWasFound)
{
    const QByteArray audio = mpegFrames(2);
    ID3v1TagRecord v1;
    v1.Title = QStringLiteral("Mine");
    ID3v2TagRecord r = v2(3);
    r.Title = QStringLiteral("Mine");
    const QString target = path("out.mp3");
    struct Case {
        const char *name;
        std::function<void(const QString &, const Layout &)> save;
    };
    const Case cases[] = {
        {"ID3v1", [&](const QString &p, const Layout &l) { WriteID3v1Tag(p, p, true, l.kind, v1, l.audioStart(), &l.stamp); }},
        {"ID3v2", [&](const QString &p, const Layout &l) { WriteID3v2Tag(p, p, r, l.audioStart(), nullptr, &l.stamp); }},
        {"none", [&](const QString &p, const Layout &l) { RemoveTag(p, p, l.audioStart(), &l.stamp); }},
        {"another name", [&](const QString &p, const Layout &l) { WriteID3v2Tag(target, p, r, l.audioStart(), nullptr, &l.stamp); }},
    };
    for (const Case &c : cases) {
        const QString p = put("s.mp3", tagV2(3, 0, frame23("TIT2", latin("Old"))) + audio);
        const Layout found = ReadLayout(p);
        const QByteArray theirs = tagV2(3, 0, frame23("TIT2", latin("Theirs")) + frame23("TALB", latin("A"))) + audio;
        const QString aside = put("aside.mp3", theirs);
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(p).constData()), 0);
        try {
            c.save(p, found);
            ADD_FAILURE() << c.name << ": saved over another file";
        } catch (const vx::RuntimeError &e) {
            EXPECT_EQ(e.number(), vx::err::PathFileAccess) << c.name;
            EXPECT_TRUE(e.description().contains(QStringLiteral("ほかのプログラムがこのファイルを変更しました")))
                << c.name << qPrintable(e.description());
        }
        EXPECT_EQ(content(p), theirs) << c.name;
        EXPECT_FALSE(QFile::exists(target)) << c.name;
        // Found again, it saves.
        c.save(p, ReadLayout(p));
        EXPECT_TRUE(content(QFile::exists(target) ? target : p).contains(audio)) << c.name;
        QFile::remove(target);
    }
}

// A field new to a tag longer than the reader reads (a huge cover) goes
// where the reader still gets, before the cover: the editor shows it.
TEST_F(WriteTest, AFieldNewToATagLongerThanTheReaderReadsGoesWithinReach)
{
    const QByteArray audio = mpegFrames(2);
    const QByteArray cover = frame23("APIC", bytes({0}) + QByteArray("image/png\0\x03\0", 12) + QByteArray(33 << 20, 'p'));
    const QByteArray title = frame23("TIT2", latin("T"));
    const QString p = put("huge.mp3", tagV2(3, 0, title + cover) + audio);
    const ID3v2TagRecord shown = ReadID3v2Tag(p);
    ID3v2TagRecord edited = shown;
    edited.Album = QStringLiteral("Alb");
    WriteID3v2Tag(p, p, edited, shown.TagSize + 11, &shown);
    EXPECT_EQ(ReadID3v2Tag(p).Album, QStringLiteral("Alb"));
    EXPECT_EQ(framesOf(content(p)), (QList<QByteArray>{title, frame23("TALB", latin("Alb") + bytes({0})), cover}));
    EXPECT_TRUE(content(p).endsWith(audio));
}


// Another program writes the song while the save runs (it renames its own
// file over the name, or rewrites the song in place): the save is refused,
// saying so, and leaves their file as they left it; a song with two names
// keeps its old content under the other. Never theirs cut where ours found
// the audio.
TEST_F(WriteTest, AWriteByAnotherProgramDuringTheSaveIsRefusedAndKept)
{
    const QByteArray audio = mpegFrames(2);
    const QByteArray old = tagV2(3, 0, frame23("TIT2", latin("Old")) + QByteArray(64, '\0')) + audio;
    const QByteArray theirs = tagV2(3, 0, frame23("TALB", latin("Theirs"))) + mpegFrames(3);
    ID3v2TagRecord r = v2(3);
    r.Title = QStringLiteral("Mine");
    struct Case {
        const char *name;
        bool rename;   // else the song is rewritten in place
        bool twoNames; // a hard link: the save rewrites the song in place
        int at;        // the moment: 1 as the save step starts, 2 before the new content is written, 3 once it is
    };
    const Case cases[] = {
        {"renamed over as the save starts", true, false, 1},
        {"renamed over before writing", true, false, 2},
        {"renamed over once written", true, false, 3},
        {"renamed over a song of two names before writing", true, true, 2},
        {"renamed over a song of two names once written", true, true, 3},
        {"rewritten as the save starts", false, false, 1},
        {"rewritten once written", false, false, 3},
        {"a song of two names rewritten as the save starts", false, true, 1},
    };
    for (const Case &c : cases) {
        for (const QString &n : names())
            QFile::remove(path(n));
        const QString p = put("song.mp3", old);
        const QString other = path(QStringLiteral("other.mp3"));
        if (c.twoNames)
            ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(other).constData()), 0);
        const QString aside = put("aside.mp3", theirs);
        const Layout found = ReadLayout(p);
        int moments = 0;
        io::setSaveHook([&] {
            if (++moments != c.at)
                return;
            if (c.rename) {
                ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(p).constData()), 0);
            } else {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
                f.write(theirs);
            }
        });
        try {
            WriteID3v2Tag(p, p, r, found.audioStart(), nullptr, &found.stamp);
            ADD_FAILURE() << c.name << ": saved";
        } catch (const vx::RuntimeError &e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("ほかのプログラムがこのファイルを変更しました")))
                << c.name << qPrintable(e.description());
        }
        io::setSaveHook(nullptr);
        EXPECT_EQ(content(p), theirs) << c.name;
        if (c.twoNames)
            EXPECT_EQ(content(other), c.rename ? old : theirs) << c.name;
        QStringList left = names();
        left.removeAll(QStringLiteral("other.mp3"));
        left.removeAll(QStringLiteral("aside.mp3"));
        EXPECT_EQ(left, QStringList{QStringLiteral("song.mp3")}) << c.name;
    }
}

} // namespace
