/*
 * Implements the cdaudio device: CdAudioDevices reads each command's words, keeps one
 * CdAudioDevice per alias and passes every other command to CdAudioDevice::command, which
 * dispatches by verb. Each command that needs the disc first rereads its table of contents through
 * readDisc, so a disc swapped between commands is noticed. Playback is a CdStream that settle()
 * retires once it has ended. Every drive call runs through runBounded on a detached thread and
 * waits at most the shared timeout. Each job owns what it touches through shared pointers, so an
 * answer that comes too late lands in memory the worker still holds. The fields mode_, pos_ and
 * stopped_ carry state from one command to the next.
 */
#include "cdaudio.h"

#include "audiosink.h"

#include "cdstream.h"
#include "mci.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace vx::cd {

namespace {

// Shared by every device and read afresh at each wait. It is atomic because workers left behind by
// a timeout read it too.
std::atomic<int> timeoutMs{5000};

// Case-insensitive match against an ASCII keyword, so "STATUS" and "status" are the same verb.
bool is(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// Runs `job` on a thread of its own and waits for it a bounded time: a drive
// that hangs leaves the thread behind, never the window.
int runBounded(std::function<int()> job)
{
    // Held by both the caller and the worker through a shared_ptr, so whichever finishes last
    // frees it. It therefore outlives a caller that stopped waiting.
    struct Pending {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        int result = mci::NoError;
    };
    auto pending = std::make_shared<Pending>();
    // Thread creation can throw std::system_error. It is answered as DeviceFailed rather than
    // passed on to the command's caller.
    try {
        std::thread([pending, job = std::move(job)] {
            const int r = job();
            std::lock_guard guard(pending->m);
            pending->result = r;
            pending->done = true;
            pending->cv.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        return mci::DeviceFailed;
    }
    std::unique_lock guard(pending->m);
    // The predicate covers spurious wakeups and a worker that finished before the wait began. On
    // timeout the job keeps running and its result is dropped.
    if (!pending->cv.wait_for(guard, std::chrono::milliseconds(timeoutMs.load()), [&] { return pending->done; }))
        return mci::Timeout;
    return pending->result;
}

QString twoDigits(qint64 n)
{
    // Zero-padded to at least two digits: 5 gives "05", and 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Minutes are not wrapped into hours. The test disc's 58578 sectors read "13:01:03", that is 781 s
// with 3 sectors over.
QString msf(qint64 sectors)
{
    const qint64 seconds = sectors / kSectorsPerSecond;
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60) + QLatin1Char(':')
           + twoDigits(sectors % kSectorsPerSecond);
}

// Multiplying before dividing keeps the fraction of a second. The result is truncated: 751 sectors
// give 10013 ms.
qint64 toMs(qint64 sectors) { return sectors * 1000 / kSectorsPerSecond; }

} // namespace

void CdAudioDevice::setCallTimeout(int ms) { timeoutMs = ms; }
int CdAudioDevice::callTimeout() { return timeoutMs; }

std::unique_ptr<CdAudioDevice> CdAudioDevice::open(int &error)
{
    // The medium lands in a shared holder, so a worker that answers after the timeout writes into
    // memory it owns, not into this frame.
    auto medium = std::make_shared<std::shared_ptr<CdMedium>>();
    const QString path = devicePath();
    error = runBounded([medium, path] { return cdDriveSystem().open(path, *medium); });
    if (error != mci::NoError)
        return nullptr; // a late answer is released by the thread that got it
    std::unique_ptr<CdAudioDevice> device(new CdAudioDevice());
    device->medium_ = *medium;
    // Reached only after the drive opened, so a failed open leaves no device and prepares nothing.
    media::prepareAudioOutput();
    return device;
}

CdAudioDevice::~CdAudioDevice()
{
    // Playback is taken down through runBounded, so destroying a device on close waits at most the
    // call timeout.
    stopStream();
}

int CdAudioDevice::call(std::function<int(CdMedium &)> job)
{
    // This copy keeps the medium alive for a worker left behind by a timeout, even after this
    // device is gone.
    std::shared_ptr<CdMedium> medium = medium_;
    return runBounded([medium, job = std::move(job)] {
        // A worker still inside a hung call holds the medium's lock. A later call gives up after
        // the timeout instead of queueing behind it, so it returns Timeout too.
        std::unique_lock guard(medium->lock, std::chrono::milliseconds(timeoutMs.load()));
        if (!guard.owns_lock())
            return mci::Timeout;
        return job(*medium);
    });
}

// The output is taken down on a thread of its own: a drive stuck inside a
// sector read holds that thread, not the window.
void CdAudioDevice::stopStream()
{
    if (!stream_)
        return;
    // The position is taken before the stream goes, so a stop keeps the place and a bare play
    // starts from it.
    pos_ = stream_->position();
    // std::function needs a copyable callable, so the unique_ptr becomes a shared_ptr. The
    // CdStream is then destroyed on the worker, and after a timeout its destruction goes on there.
    std::shared_ptr<CdStream> stream(std::move(stream_));
    runBounded([stream = std::move(stream)]() mutable {
        stream.reset();
        return mci::NoError;
    });
}

// A stream that ended leaves the disc stopped where it ended; one that ended
// at a sector it could not read is said at the next command.
void CdAudioDevice::settle()
{
    // A stream that simply reached its end records nothing; only a failed read leaves a reason. In
    // both cases stopStream leaves pos_ where the stream stopped.
    if (stream_ && stream_->ended()) {
        if (stream_->failed())
            stopped_ = mci::ReadFailed;
        stopStream();
        mode_ = Mode::Stopped;
    }
}

int CdAudioDevice::takeStopped()
{
    return std::exchange(stopped_, mci::NoError);
}

qint32 CdAudioDevice::position()
{
    // Settling first means a stream that has ended answers from pos_, its last place, instead of
    // from a finished stream.
    settle();
    return stream_ ? stream_->position() : pos_;
}

// The disc now in; another disc than before starts stopped at its beginning.
int CdAudioDevice::readDisc()
{
    // Filled by the worker through its own shared copy, so a late answer after a timeout lands
    // there, not in this frame.
    auto toc = std::make_shared<Toc>();
    if (const int r = call([toc](CdMedium &m) { return m.readToc(*toc); }))
        return r;
    // A refused image still returns NoError here. Its reason is kept as error text, and noDisc
    // returns it when a command needs the disc.
    if (toc->refused)
        setCdErrorText(toc->refused, toc->refusal);
    // Settling before the comparison records a stream's own end first and sets mode_ to Stopped. A
    // stream that already ended is then not also reported as DiscChanged.
    settle();
    if (*toc != toc_) {
        // Another disc cut playback short: said at the next command that
        // acts on the disc. An empty drive or a refused image says why itself.
        if (mode_ != Mode::Stopped && toc->present())
            stopped_ = stream_ && stream_->failed() ? mci::ReadFailed : mci::DiscChanged;
        stopStream();
        mode_ = Mode::Stopped;
        toc_ = *toc;
        // A new table starts at the first sector of track 1; an empty drive starts at 0.
        pos_ = toc_.present() ? toc_.tracks.front().start : 0;
    }
    // An empty drive answers with NoDisc or its refusal itself, so any pending reason is dropped.
    // This holds even when another disc goes in afterwards.
    if (!toc_.present())
        stopped_ = mci::NoError;
    return mci::NoError;
}

int CdAudioDevice::needDisc()
{
    if (const int r = readDisc())
        return r;
    return toc_.present() ? mci::NoError : noDisc();
}

// A command that plays, pauses, stops or moves: why playback stopped on its
// own comes first, in place of the command (the disc is stopped already).
int CdAudioDevice::actOnDisc()
{
    // takeStopped runs after the disc is read, so a DiscChanged set by this very read is returned
    // by this command.
    if (const int r = needDisc())
        return r;
    return takeStopped();
}

QString CdAudioDevice::lengthText(qint64 sectors) const
{
    return milliseconds_ ? QString::number(toMs(sectors)) : msf(sectors);
}

int CdAudioDevice::command(const QString &verb, const QStringList &args, QString &reply)
{
    // Cleared first, so every error leaves an empty reply.
    reply.clear();
    if (is(verb, "status"))
        return status(args, reply);
    if (is(verb, "set")) {
        // Setting the time format needs no disc and no drive call. The choice is per device and
        // changes how target reads numbers and how lengthText writes lengths.
        if (args.size() == 3 && is(args[0], "time") && is(args[1], "format")) {
            if (is(args[2], "tmsf"))
                milliseconds_ = false;
            else if (is(args[2], "milliseconds") || is(args[2], "ms"))
                milliseconds_ = true;
            else
                return mci::BadArguments;
            return mci::NoError;
        }
        if (args.size() == 2 && is(args[0], "door") && (is(args[1], "open") || is(args[1], "closed")))
            return door(is(args[1], "open"));
        return mci::BadArguments;
    }
    if (is(verb, "info"))
        return info(args, reply);
    if (is(verb, "seek"))
        return seek(args);
    if (is(verb, "play"))
        return play(args);
    // Only stop and pause remain. Both take no arguments, and that is checked before the drive is
    // touched.
    if (!is(verb, "stop") && !is(verb, "pause"))
        return mci::UnknownCommand;
    if (!args.isEmpty())
        return mci::BadArguments;
    if (const int r = actOnDisc())
        return r;
    // Stop succeeds with nothing playing too; the place in pos_ is kept.
    if (is(verb, "stop")) {
        stopStream();
        mode_ = Mode::Stopped;
        return mci::NoError;
    }
    // Pausing a stopped or paused disc succeeds and does nothing. In Playing mode stream_ is set:
    // each stopStream here sits beside mode_ = Stopped, and readDisc has just settled a stream
    // that ended.
    if (mode_ != Mode::Playing)
        return mci::NoError;
    if (const int r = stream_->pause())
        return r;
    mode_ = Mode::Paused;
    return mci::NoError;
}

int CdAudioDevice::status(const QStringList &args, QString &reply)
{
    // The words are joined and lowercased, so "Number Of Tracks" matches. The item is checked
    // before any drive call, so "status cd volume" fails without a read.
    const QString item = args.join(QLatin1Char(' ')).toLower();
    const bool lengthOfTrack = args.size() == 3 && item.startsWith(QLatin1String("length track "));
    static const QStringList items{QStringLiteral("media present"), QStringLiteral("number of tracks"),
                                   QStringLiteral("length"), QStringLiteral("position"), QStringLiteral("mode")};
    if (!lengthOfTrack && !items.contains(item))
        return mci::BadArguments;
    // This is readDisc, not needDisc, because "media present" and "mode" also answer for an empty
    // drive.
    if (const int r = readDisc())
        return r;
    if (item == QLatin1String("media present")) {
        reply = toc_.present() ? QStringLiteral("true") : QStringLiteral("false");
        return mci::NoError;
    }
    if (item == QLatin1String("mode")) {
        auto open = std::make_shared<bool>(false);
        // The tray is asked about on each mode query. An open tray reads as "open" whatever mode_
        // holds.
        if (const int r = call([open](CdMedium &m) { return m.trayOpen(*open); }))
            return r;
        settle();
        if (*open)
            reply = QStringLiteral("open");
        else if (mode_ == Mode::Playing)
            reply = QStringLiteral("playing");
        else if (mode_ == Mode::Paused)
            reply = QStringLiteral("paused");
        else
            reply = QStringLiteral("stopped");
        return mci::NoError;
    }
    if (!toc_.present())
        return noDisc();
    const auto &tracks = toc_.tracks;
    if (item == QLatin1String("number of tracks")) {
        reply = QString::number(tracks.size());
    } else if (item == QLatin1String("length")) {
        // Counted from the start of track 1 to the end of the last track.
        reply = lengthText(discEnd() - tracks.front().start);
    } else if (lengthOfTrack) {
        bool ok = false;
        // Track numbers start at 1. A number that fails to parse is BadArguments, while 0 or one
        // past the count is OutOfRange.
        const qint64 n = args[2].toLongLong(&ok);
        if (!ok)
            return mci::BadArguments;
        if (n < 1 || n > qint64(tracks.size()))
            return mci::OutOfRange;
        const Track &t = tracks[size_t(n - 1)];
        reply = lengthText(t.end - t.start);
    } else {
        const qint32 lsn = position();
        if (milliseconds_) {
            // Counted from the start of track 1 and clamped at 0 for a place before it.
            reply = QString::number(toMs(std::max<qint64>(0, lsn - tracks.front().start)));
        } else {
            // Finds the track that holds the position. The loop never passes the last track, so at
            // the disc's end the reply is that track's full length, e.g. "02:00:01:00". Worked
            // example: with track 1 751 sectors long and lsn 900 past its start, i stops at 1 and
            // the reply is "02:00:01:74".
            size_t i = 0;
            while (i + 1 < tracks.size() && lsn >= tracks[i].end)
                ++i;
            reply = twoDigits(qint64(i + 1)) + QLatin1Char(':') + msf(std::max<qint64>(0, lsn - tracks[i].start));
        }
    }
    return mci::NoError;
}

// "identity": a number of the disc's own, from its table of contents (and,
// for an image, from which reading of it this is); another disc has another.
int CdAudioDevice::info(const QStringList &args, QString &reply)
{
    if (args.size() != 1 || !is(args[0], "identity"))
        return mci::BadArguments;
    if (const int r = needDisc())
        return r;
    // This is 64-bit FNV-1a. Each value is fed one byte at a time, low byte first, with 8 bytes
    // per value whatever its type. Each track's start, end and audio flag go in, in track order,
    // then toc_.disc, so the order of the tracks counts.
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](quint64 value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    };
    for (const Track &t : toc_.tracks) {
        mix(quint64(t.start));
        mix(quint64(t.end));
        mix(t.audio);
    }
    mix(toc_.disc);
    reply = QString::number(hash);
    return mci::NoError;
}

// The sector a number names in the time format now set.
int CdAudioDevice::target(const QString &text, qint32 &lsn) const
{
    bool ok = false;
    // A leading sign parses, so "-3000" reaches the range check as OutOfRange, while "x" is
    // BadArguments.
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        return mci::BadArguments;
    const auto &tracks = toc_.tracks;
    if (milliseconds_) {
        // The disc's own length is allowed. The result is truncated to whole sectors: with 75
        // sectors a second, 12000 ms lands 900 sectors past the start of track 1.
        if (n < 0 || n > toMs(discEnd() - tracks.front().start))
            return mci::OutOfRange;
        lsn = qint32(tracks.front().start + n * kSectorsPerSecond / 1000);
        return mci::NoError;
    }
    if (n < 0 || n > qint64(tracks.size()))
        return mci::OutOfRange;
    // 0 and 1 both name the start of track 1.
    lsn = tracks[size_t(std::max<qint64>(n, 1) - 1)].start;
    return mci::NoError;
}

int CdAudioDevice::seek(const QStringList &args)
{
    if (args.size() != 2 || !is(args[0], "to"))
        return mci::BadArguments;
    if (const int r = actOnDisc())
        return r;
    qint32 lsn = 0;
    // "start" needs no number and works in either time format.
    if (is(args[1], "start"))
        lsn = toc_.tracks.front().start;
    else if (const int r = target(args[1], lsn))
        return r; // refused: nothing moves
    // A seek always leaves the disc stopped, even from playing or paused. A bare play then starts
    // from pos_.
    stopStream();
    pos_ = lsn;
    mode_ = Mode::Stopped;
    return mci::NoError;
}

int CdAudioDevice::play(const QStringList &args)
{
    // Only a bare "play" or "play from X" is accepted; any other shape is BadArguments.
    const bool from = args.size() == 2 && is(args[0], "from");
    if (!args.isEmpty() && !from)
        return mci::BadArguments;
    if (const int r = actOnDisc())
        return r;
    qint32 start = 0;
    if (from) {
        if (const int r = target(args[1], start))
            return r;
    } else if (mode_ == Mode::Paused) {
        // A bare play on a paused disc resumes that same stream instead of building a new one.
        if (const int r = stream_->resume())
            return r;
        mode_ = Mode::Playing;
        return mci::NoError;
    } else {
        // From a stopped disc this is pos_. While playing, it restarts from where the stream has
        // got to.
        start = position();
    }
    // The music from there to the end of the disc, data tracks left out.
    std::vector<Run> runs;
    // Each audio track that ends past start gives a run, and the first run is clipped to start.
    // Worked example: tracks of data 0-75, audio 75-150, data 150-180 and audio 180-255 with start
    // 0 give the runs 75-150 and 180-255.
    for (const Track &t : toc_.tracks)
        if (t.audio && t.end > start)
            runs.push_back({std::max(t.start, start), t.end});
    // This comes before the empty-runs check, so playing at the disc's end is a stopped success,
    // not NoAudioTrack.
    if (start >= discEnd()) {
        stopStream();
        pos_ = discEnd();
        mode_ = Mode::Stopped; // nothing left: stopped at once
        return mci::NoError;
    }
    if (runs.empty())
        return mci::NoAudioTrack;
    // The old stream goes before the new one starts, so two never read at once.
    stopStream();
    int error = mci::NoError;
    stream_ = CdStream::start(medium_, std::move(runs), error);
    // The old stream is already gone, so a failed start leaves the disc stopped at pos_.
    if (!stream_) {
        mode_ = Mode::Stopped;
        return error;
    }
    mode_ = Mode::Playing;
    return mci::NoError;
}

// Playback stops before the tray moves.
int CdAudioDevice::door(bool open)
{
    // Playback ends before the tray moves. Closing the door leaves mode_ alone.
    if (open) {
        stopStream();
        mode_ = Mode::Stopped;
    }
    const int r = call([open](CdMedium &m) { return m.setDoor(open); });
    // Only a successful open clears the reason. A refused door such as NoDoor keeps it for the
    // next command.
    if (open && r == mci::NoError)
        stopped_ = mci::NoError; // the disc is out: nothing left to say of it
    return r;
}

CdAudioDevices::CdAudioDevices() = default;
CdAudioDevices::~CdAudioDevices() = default;

// Aliases are stored lowercased, so lookups ignore case.
bool CdAudioDevices::hasAlias(const QString &name) const { return devices_.count(name.toLower()) > 0; }

bool CdAudioDevices::handles(const QStringList &words, QString &reply, int &result,
                             const std::function<bool(const QString &)> &aliasTaken)
{
    if (words.size() < 2)
        return false;
    // An open of this device type is known by its second word; any alias comes later.
    const bool opening = is(words[0], "open") && is(words[1], "cdaudio");
    const auto it = devices_.find(words[1].toLower());
    // Any other command is ours only if its second word is one of our aliases. Otherwise this
    // returns false and the caller looks elsewhere.
    if (!opening && it == devices_.end())
        return false;
    // "wait" is how every command runs here; "shareable" is how every open does.
    QStringList args;
    // Options drop out wherever they sit. For example, "open cdaudio alias cd wait shareable"
    // leaves the args "alias" and "cd".
    for (qsizetype i = 2; i < words.size(); ++i)
        if (!is(words[i], "wait") && !(opening && is(words[i], "shareable")))
            args << words[i];
    reply.clear();
    if (opening) {
        QString name = QStringLiteral("cdaudio");
        // Without an alias the device is named "cdaudio". Any other option is BadArguments.
        if (args.size() == 2 && is(args[0], "alias") && !args[1].isEmpty())
            name = args[1].toLower();
        else if (!args.isEmpty()) {
            result = mci::BadArguments;
            return true;
        }
        // aliasTaken checks names held by other devices, so a cdaudio alias cannot repeat one of
        // theirs.
        if (devices_.count(name) || aliasTaken(name)) {
            result = mci::AliasInUse;
            return true;
        }
        // A failed open still counts as handled: result holds the drive's error and no device is
        // kept.
        auto device = CdAudioDevice::open(result);
        if (device)
            devices_.emplace(name, std::move(device));
        return true;
    }
    if (is(words[0], "close")) {
        // A close with extra words is refused and the device is kept. Here `it` is valid, because
        // a command that is not an open gets this far only with a known alias.
        result = args.isEmpty() ? mci::NoError : mci::BadArguments;
        if (args.isEmpty())
            devices_.erase(it); // the drive is released here
        return true;
    }
    // The verb is passed on as typed; command matches it without regard to case.
    result = it->second->command(words[0], args, reply);
    return true;
}

} // namespace vx::cd
