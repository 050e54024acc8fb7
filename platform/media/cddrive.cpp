/*
 * Maps CD error numbers to text and opens the CD device on Linux. A block device becomes a
 * LinuxDrive driven by CD-ROM ioctls and libcdio, and a regular file goes to the CUE image reader.
 * cdDriveSystem hands out a LinuxSystem made on first use unless setCdDriveSystem put another in;
 * its open stats the path and picks the medium by file type. A LinuxDrive keeps one descriptor
 * from open to destruction and a libcdio handle only while readToc has found a disc, so readAudio
 * finds nothing until readToc has run. errorOfErrno turns errno values from opens and door ioctls
 * into the device's error numbers.
 */
#include "cddrive.h"

#include "cdlibcdio.h"
#include "mci.h"

#include "platform/core/fsname.h"

#include <QFileInfo>

#include <cerrno>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Guards the override texts that setCdErrorText writes and cdErrorString reads.
std::mutex errorTextLock;

std::map<int, QString> &errorTexts()
{
    // A function-local static is built on first use, so the order of static initialisation across
    // files does not matter.
    static std::map<int, QString> texts;
    return texts;
}

} // namespace

void setCdErrorText(int error, const QString &text)
{
    std::lock_guard guard(errorTextLock);
    // An empty text removes the override, so cdErrorString falls back to the number's fixed text.
    if (text.isEmpty())
        errorTexts().erase(error);
    else
        errorTexts()[error] = text;
}

QString cdErrorString(int error)
{
    {
        std::lock_guard guard(errorTextLock);
        // The lock covers only the lookup; the fixed texts below need no shared state.
        if (const auto it = errorTexts().find(error); it != errorTexts().end())
            return it->second;
    }
    switch (error) {
    case mci::NoDrive: return QStringLiteral("CDドライブが見つかりません。");
    case mci::NoPermission: return QStringLiteral("CDドライブを使う権限がありません。");
    case mci::DriveBusy: return QStringLiteral("CDドライブはほかのプログラムが使用中です。");
    case mci::NoDisc: return QStringLiteral("ドライブにCDが入っていません。");
    case mci::OutOfRange: return QStringLiteral("指定された位置はCDの範囲外です。");
    case mci::NoDoor: return QStringLiteral("このデバイスはトレイを開閉できません。");
    case mci::NoAudioTrack: return QStringLiteral("この位置から先に音楽トラックがありません。");
    case mci::BadCueSheet: return QStringLiteral("CUEシートを読めません。");
    case mci::CueDataMissing: return QStringLiteral("CUEシートが指すファイルが見つかりません。");
    case mci::CueDataUnreadable: return QStringLiteral("CUEシートが指すファイルを読めません。");
    case mci::CueDataFormat: return QStringLiteral("CUEシートが指すファイルの形式は再生できません。");
    case mci::ReadFailed: return QStringLiteral("CDの読めない部分で再生が止まりました。");
    case mci::DiscChanged: return QStringLiteral("CDが入れ替わったため、再生を止めました。");
    // Numbers that are not the CD device's give an empty string.
    default: return QString();
    }
}

namespace cd {

namespace {

// Log handler that drops every libcdio message; quietCdio installs it.
void silent(cdio_log_level_t, const char *) {}

// A descriptor closed on every path.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

class LinuxSystem : public CdDriveSystem {
public:
    int open(const QString &path, std::shared_ptr<CdMedium> &medium) override
    {
        struct stat st {};
        const QByteArray name = fsname::toNative(path);
        // EACCES from stat means a folder on the way may not be searched; every other failure
        // counts as no drive.
        if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
            return errno == EACCES ? mci::NoPermission : mci::NoDrive;
        if (S_ISREG(st.st_mode))
            return openCueImage(path, medium);
        if (S_ISBLK(st.st_mode))
            return openLinuxDrive(path, medium);
        // Anything else, such as a folder or a character device, is no drive.
        return mci::NoDrive;
    }
};

std::unique_ptr<CdDriveSystem> &currentSystem()
{
    // Empty until cdDriveSystem or setCdDriveSystem fills it.
    static std::unique_ptr<CdDriveSystem> system;
    return system;
}

// The drive: its descriptor stays open (non-blocking, so an empty drive
// opens) from open to close; libcdio's handle only while a disc is in.
class LinuxDrive : public CdMedium {
public:
    LinuxDrive(const QString &path, int fd) : path_(path), fd_(fd) {}
    ~LinuxDrive() override
    {
        dropDisc();
        ::close(fd_);
    }

    int readToc(Toc &toc) override
    {
        toc = {};
        // A negative status means the drive could not tell; that case falls through and tries
        // libcdio anyway.
        const int status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        // Tray open, no disc or not ready: the old handle goes, so the next disc is opened afresh,
        // and the empty toc means no disc.
        if (status >= 0 && status != CDS_DISC_OK) {
            dropDisc();
            return mci::NoError;
        }
        // A changed disc is read afresh; the drive tells once per change.
        if (::ioctl(fd_, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1)
            dropDisc();
        if (!cdio_) {
            // Silences libcdio before its open can log about an empty or unreadable drive.
            quietCdio();
            const QByteArray name = fsname::toNative(path_);
            // libcdio opens the device by path with its own handle; fd_ is kept for the ioctls.
            cdio_ = cdio_open(name.constData(), DRIVER_LINUX);
            if (!cdio_)
                return mci::NoError; // a disc that cannot be read is no disc to play
        }
        tocOfCdio(cdio_, toc);
        return mci::NoError;
    }

    int readAudio(qint32 lsn, int count, char *buffer) override
    {
        // No handle means readToc has found no disc since the last drop.
        if (!cdio_)
            return mci::NoDisc;
        return readCdioAudio(cdio_, lsn, count, buffer);
    }

    int setDoor(bool open) override
    {
        // The disc is about to leave, so its handle goes first; moveDoor opens the device by path
        // rather than using fd_.
        if (open)
            dropDisc();
        return moveDoor(path_, open);
    }

    int trayOpen(bool &open) override
    {
        const int status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        // A failed ioctl gives a negative status, which reads as closed.
        open = status == CDS_TRAY_OPEN;
        return mci::NoError;
    }

private:
    void dropDisc()
    {
        if (cdio_)
            cdio_destroy(cdio_);
        cdio_ = nullptr;
    }

    QString path_;
    int fd_;
    // Owned; set only between a successful cdio_open in readToc and dropDisc.
    CdIo_t *cdio_ = nullptr;
};

} // namespace

void quietCdio()
{
    // The lambda runs once, on the first call; C++ makes that initialisation thread-safe.
    static const bool once = [] {
        cdio_log_set_handler(silent);
        return true;
    }();
    (void)once;
}

void tocOfCdio(CdIo_t *cdio, Toc &toc)
{
    toc = {};
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // No first track or no tracks leaves the toc empty, which reads as no disc.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return;
    // The lead-out's start is the end of the last track.
    const lsn_t leadout = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    for (int i = 0; i < count; ++i) {
        const track_t t = track_t(first + i);
        const lsn_t start = cdio_get_track_lsn(cdio, t);
        // Each track ends where the next begins: tracks at 0, 150 and 300 with the lead-out at 450
        // end at 150, 300 and 450.
        const lsn_t end = i + 1 < count ? cdio_get_track_lsn(cdio, track_t(t + 1)) : leadout;
        // A table that runs backwards (a damaged image) ends at the last sound track.
        if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end <= start
            || (!toc.tracks.empty() && start < toc.tracks.back().end))
            break;
        // Data tracks stay in the table, marked not audio, so the track numbers keep their places.
        toc.tracks.push_back({start, end, cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO});
    }
}

int readCdioAudio(CdIo_t *cdio, qint32 lsn, int count, char *buffer)
{
    // Every libcdio failure becomes DeviceFailed; buffer must hold count * kSectorBytes bytes.
    return cdio_read_audio_sectors(cdio, buffer, lsn, unsigned(count)) == DRIVER_OP_SUCCESS ? mci::NoError
                                                                                          : mci::DeviceFailed;
}

int errorOfErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return mci::NoDrive;
    case EACCES:
    case EPERM:
    case EROFS:
        return mci::NoPermission;
    case EBUSY:
        return mci::DriveBusy;
    case ENOMEDIUM:
        return mci::NoDisc;
    // An ioctl the file does not support, such as the eject on a regular file, means there is no
    // door to move.
    case ENOTTY:
    case EINVAL:
    case ENOSYS:
        return mci::NoDoor;
    default:
        return mci::DeviceFailed;
    }
}

int moveDoor(const QString &path, bool open)
{
    const QByteArray name = fsname::toNative(path);
    // Fd closes the descriptor on each return below; O_NONBLOCK lets a drive with no disc open.
    Fd f{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0)
        return errorOfErrno(errno);
    if (open) {
        // A drive left locked by another program would refuse the eject.
        ::ioctl(f.fd, CDROM_LOCKDOOR, 0);
        if (::ioctl(f.fd, CDROMEJECT, 0) != 0)
            return errorOfErrno(errno);
    } else if (::ioctl(f.fd, CDROMCLOSETRAY, 0) != 0) {
        return errorOfErrno(errno);
    }
    return mci::NoError;
}

int openLinuxDrive(const QString &path, std::shared_ptr<CdMedium> &medium)
{
    const QByteArray name = fsname::toNative(path);
    // O_NONBLOCK lets an empty drive open; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errorOfErrno(errno);
    // Only a CD drive answers this.
    if (::ioctl(fd, CDROM_GET_CAPABILITY, 0) < 0) {
        ::close(fd);
        return mci::NoDrive;
    }
    // The LinuxDrive now owns fd and closes it in its destructor.
    medium = std::make_shared<LinuxDrive>(path, fd);
    return mci::NoError;
}

QString devicePath()
{
    const QString env = fsname::fromNative(qgetenv(kDeviceVariable));
    // An empty or unset variable gives the default path.
    return env.isEmpty() ? QStringLiteral("/dev/cdrom") : env;
}

CdDriveSystem &cdDriveSystem()
{
    auto &s = currentSystem();
    // Made on first use, and made again after setCdDriveSystem(nullptr).
    if (!s)
        s = std::make_unique<LinuxSystem>();
    return *s;
}

void setCdDriveSystem(std::unique_ptr<CdDriveSystem> system)
{
    currentSystem() = std::move(system);
}

} // namespace cd
} // namespace vx
