/*
 * Maps paths to mounted drives and runs the drive list control. A path belongs to the longest
 * mount point that contains it, from the mount table given by listDrives, which is read at most
 * once per event unless fresh is asked. The combo box shows each mount with its label and keeps
 * the mount in the item data, and drive_ always holds one of those. A pick by the user fires
 * Change through the activated signal, and setDrive fires Change itself while the box's signals
 * are blocked.
 */
#include "filelists.h"

#include "folderreads.h"

#include "platform/core/errors.h"
#include "platform/core/nativefs.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vx {

using detail::checkFolder;
using detail::folderPath;

using detail::listDrives;
using detail::listing;

namespace {

// Item data role holding each entry's mount point.
constexpr int kPathRole = Qt::UserRole;

bool contains(const QString &mount, const QString &path)
{
    // The root holds every path.
    if (mount == QLatin1String("/"))
        return true;
    // The slash stops "/mnt/a" from holding "/mnt/ab".
    return path == mount || path.startsWith(mount + QLatin1Char('/'));
}

QString deepestMount(const QList<MountedDrive> &drives, const QString &path)
{
    // Mounts "/", "/mnt", "/mnt/usb" with path "/mnt/usb/x": both "/" and "/mnt/usb" hold it, the
    // longer wins, so "/mnt/usb".
    QString best = QStringLiteral("/");
    for (const MountedDrive &d : drives)
        if (contains(d.mount, path) && d.mount.size() > best.size())
            best = d.mount;
    return best;
}

QString driveText(const MountedDrive &d)
{
    // Mount, two spaces, label in brackets; just the mount when there is no label.
    return d.label.isEmpty() ? d.mount : d.mount + QStringLiteral("  (") + d.label + QLatin1Char(')');
}


} // namespace

QString driveOfPath(const QString &path)
{
    // A relative path has no drive of its own: the root.
    if (!isQualifiedPath(path))
        return QStringLiteral("/");
    // Cleaned first, so "/mnt/usb/../a" is matched as "/mnt/a".
    return deepestMount(listDrives(), QDir::cleanPath(path));
}

bool isQualifiedPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/'));
}

// --- DriveListBox ---------------------------------------------------------------

DriveListBox::DriveListBox(Form *form, const QString &name, QWidget *container)
    : Control(form, name, container)
{
    backColor_ = syscolor::WindowBackground;
    foreColor_ = syscolor::WindowText;
    // A closed drop-down list paints with the button roles.
    setColorRoles({QPalette::Base, QPalette::Button}, {QPalette::Text, QPalette::ButtonText});
    setEditable(false);
    // Set before filling so fill selects it.
    drive_ = driveOfPath(nativefs::currentPath());
    fill(false);
    // activated comes only from the user; fill blocks signals, and a pick of the current drive
    // fires nothing.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString mount = itemData(index, kPathRole).toString();
        if (mount.isEmpty() || mount == drive_)
            return;
        drive_ = mount;
        fire(Change);
    });
}

QString DriveListBox::Drive() const
{
    return drive_;
}

QString DriveListBox::List(int index) const
{
    return itemText(index);
}

void DriveListBox::Refresh()
{
    fill(true);
}

void DriveListBox::fill(bool fresh)
{
    // Keeps clear, addItem and setCurrentIndex from sending signals.
    const QSignalBlocker block(this);
    clear();
    const QList<MountedDrive> drives = listDrives(fresh);
    // Index 0, the first entry, unless drive_ is found.
    int current = 0;
    for (const MountedDrive &d : drives) {
        if (d.mount == drive_)
            current = count();
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), driveText(d), d.mount);
    }
    // A drive that went away falls back to the root.
    drive_ = itemData(current, kPathRole).toString();
    setCurrentIndex(current);
}

void DriveListBox::setDrive(const QString &drive)
{
    // Only absolute paths; anything else raises DeviceUnavailable.
    if (!isQualifiedPath(drive))
        vx::raise(err::DeviceUnavailable, drive);
    fill(false);
    QList<MountedDrive> drives;
    for (int i = 0; i < count(); ++i)
        drives.append({itemData(i, kPathRole).toString(), QString()});
    const QString mount = deepestMount(drives, QDir::cleanPath(drive));
    if (mount == drive_)
        return;
    drive_ = mount;
    {
        // No activated signal for this change: Change is called once below.
        const QSignalBlocker block(this);
        setCurrentIndex(findData(mount, kPathRole));
    }
    if (Change)
        Change();
}

} // namespace vx
