/*
 * Lists a folder's file names and shows them filtered by a pattern and, if asked, only those the
 * user may run. The names come from the shared folder listing, which is read once per event for
 * both folder and file lists. Each entry shows the name as it can be drawn and, when that differs,
 * keeps the exact name in its data, so List and FileName give back the bytes on disk. While stale_
 * is set nothing has been read yet; ensureFilled reads on first use. settingIndex_ is set around
 * row changes made by code, so Click fires only for the user's choices or once from setListIndex.
 */
#include "filelists.h"

#include "folderreads.h"
#include "listbox.h"

#include "platform/core/errors.h"
#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

namespace vx {

using detail::checkFolder;
using detail::folderPath;
using detail::listing;

namespace {
// Item data role for the exact name; refilter sets it only on entries whose drawn text differs
// from the name.
constexpr int kNameRole = Qt::UserRole;

// Without that data the shown text is the name itself, so either way the result is the name as it
// is on disk.
QString nameOf(const QListWidgetItem *entry)
{
    const QVariant name = entry->data(kNameRole);
    return name.isValid() ? name.toString() : entry->text();
}
} // namespace

FileListBox::FileListBox(Form *form, const QString &name, QWidget *container)
    : Control(form, name, container)
{
    backColor_ = syscolor::WindowBackground;
    foreColor_ = syscolor::WindowText;
    setColorRoles({QPalette::Base}, {QPalette::Text});
    // A single current entry, read back by FileName through currentRow.
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One line each, cut at the list's edge: laying out thousands of names
    // then costs nothing.
    setUniformItemSizes(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Starts in the process's current folder; with base "/" the result is absolute and has no
    // trailing slash.
    path_ = folderPath(nativefs::currentPath(), QStringLiteral("/"));
    // Queued so filling waits for the event loop; any getter that needs the names fills first, and
    // a fill before then clears stale_, so this call then does nothing.
    QMetaObject::invokeMethod(this, [this] { ensureFilled(); }, Qt::QueuedConnection);
    // Rows changed by code (selectRow, refilter, focusInEvent) set settingIndex_ and so fire no
    // Click here.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (settingIndex_)
            return;
        fire(Click);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        fire(DblClick);
    });
    followSelection(this, [this] {
        if (!settingIndex_ && !inInput_)
            fire(Click);
    });
}

void FileListBox::mousePressEvent(QMouseEvent *e)
{
    // The base handler runs inside the helper; Click fires only when the helper reports true.
    if (pressKeepsEntry(this, e, inInput_, [&] { Control::mousePressEvent(e); }))
        fire(Click);
}

void FileListBox::keyPressEvent(QKeyEvent *e)
{
    if (keyClicksEntry(this, e, inInput_, [&] { Control::keyPressEvent(e); }))
        fire(Click);
}

void FileListBox::setPath(const QString &path)
{
    // Relative to the current folder: with path_ "/home/u", "../x" gives "/home/x". checkFolder
    // raises PathNotFound or PathFileAccess before anything changes.
    const QString p = folderPath(path, path_);
    checkFolder(p);
    const bool changed = p != path_;
    path_ = p;
    // Fills even when the folder is unchanged; within one event the listing comes from the cache.
    fill(false);
    if (changed && PathChange)
        PathChange();
}

void FileListBox::setPattern(const QString &pattern)
{
    // While stale_ is set the pattern is only stored; the first fill applies it.
    pattern_ = pattern;
    // The names are known already: no need to read the folder again.
    if (!stale_)
        refilter();
}

void FileListBox::ensureFilled() const
{
    // Filling changes only what is shown, so getters that are const may do it.
    if (stale_)
        const_cast<FileListBox *>(this)->fill(false);
}

void FileListBox::showEvent(QShowEvent *e)
{
    ensureFilled();
    Control::showEvent(e);
}

int FileListBox::ListCount() const
{
    ensureFilled();
    return count();
}

void FileListBox::setExecutablesOnly(bool on)
{
    // Filters again at once; the executable test checks access to each name that matches the
    // pattern.
    executablesOnly_ = on;
    refilter();
}

void FileListBox::setListIndex(int index)
{
    ensureFilled();
    // -1 clears the selection; anything outside -1..count()-1 raises InvalidProperty.
    if (index < -1 || index >= count())
        vx::raise(err::InvalidProperty);
    if (index == currentRow())
        return;
    // selectRow fires nothing, so Click is called here, once and only for a real change.
    selectRow(index);
    if (Click)
        Click();
}

void FileListBox::selectRow(int index)
{
    // Covers both setCurrentItem and setCurrentRow, whose signals would otherwise fire Click.
    settingIndex_ = true;
    if (index < 0) {
        setCurrentItem(nullptr);
        clearSelection();
    } else {
        setCurrentRow(index);
    }
    settingIndex_ = false;
}

QString FileListBox::List(int index) const
{
    ensureFilled();
    // item() gives null outside the rows, so a bad index gives an empty string.
    const QListWidgetItem *it = item(index);
    return it ? nameOf(it) : QString();
}

QString FileListBox::FileName() const
{
    // With no current row (-1) this is an empty string.
    return List(currentRow());
}

void FileListBox::Refresh()
{
    // Kept as the exact name, since refilter leaves no entry selected.
    const QString selected = FileName();
    // fresh: reads the folder again even if it was read earlier in this event.
    fill(true);
    if (!selected.isEmpty()) {
        for (int i = 0; i < count(); ++i) {
            // Chosen again by exact name without firing Click; if the file is gone, nothing stays
            // selected.
            if (nameOf(item(i)) == selected) {
                selectRow(i);
                break;
            }
        }
    }
}

bool FileListBox::matches(const QString &name) const
{
    // Plain "*.ext" patterns are tested on the name directly, without a regular expression.
    for (const QString &suffix : suffixes_)
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    if (filters_.isEmpty())
        return false;
    // A regular expression matches no text with a lone surrogate: the bytes
    // that are not UTF-8 are matched as one character each.
    const QString text = fsname::display(name);
    for (const QRegularExpression &re : filters_)
        if (re.match(text).hasMatch())
            return true;
    return false;
}

void FileListBox::fill(bool fresh)
{
    // Cleared first so that ensureFilled, called while filling, does not fill again.
    stale_ = false;
    names_ = listing(path_, fresh).files;
    refilter();
}

void FileListBox::refilter()
{
    // Built again on every call from pattern_; names_ is left as read.
    filters_.clear();
    suffixes_.clear();
    // "*." followed by text with no wildcard or bracket: "*.tar.gz" becomes the suffix ".tar.gz",
    // while "*.t?t" goes to filters_.
    static const QRegularExpression plainSuffix(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
    for (QString part : pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        // "*.*" means every file, also those without an extension.
        if (part == QLatin1String("*.*"))
            part = QStringLiteral("*");
        if (plainSuffix.match(part).hasMatch())
            suffixes_.append(part.mid(1));
        else if (!part.isEmpty())
            filters_.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(part),
                                               QRegularExpression::CaseInsensitiveOption));
    }
    // An empty pattern, or one of ';' only, shows every file.
    if (filters_.isEmpty() && suffixes_.isEmpty())
        filters_.append(QRegularExpression(QStringLiteral(".*")));
    QStringList shown;
    // For the root this avoids "//name".
    const QString base = path_ == QLatin1String("/") ? QString() : path_;
    for (const QString &name : names_) {
        if (!matches(name))
            continue;
        // Programs: only what the user may run.
        if (executablesOnly_ && !nativefs::access(base + QLatin1Char('/') + name, X_OK))
            continue;
        shown.append(name);
    }
    // clear() and addItems can move the current row; no Click for that.
    settingIndex_ = true;
    clear();
    // An entry shows the name as it can be drawn; one whose bytes are not
    // all text keeps them beside it.
    QStringList drawn;
    drawn.reserve(shown.size());
    for (const QString &name : shown)
        drawn.append(fsname::display(name));
    addItems(drawn);
    for (int i = 0; i < shown.size(); ++i)
        if (drawn.at(i) != shown.at(i))
            item(i)->setData(kNameRole, shown.at(i));
    // After every filter nothing is current; Refresh selects again by name.
    setCurrentItem(nullptr);
    settingIndex_ = false;
}

// Qt makes the first entry current when the list takes the focus; here the
// selection stays where it was.
void FileListBox::focusInEvent(QFocusEvent *e)
{
    // The base handler may make a row current; settingIndex_ keeps that from firing Click, and the
    // old row, or none, is put back.
    const int before = currentRow();
    settingIndex_ = true;
    Control::focusInEvent(e);
    settingIndex_ = false;
    if (currentRow() != before)
        selectRow(before);
}

// Drags are taken only when OLEDragDrop is set and at least one local file is among them.
void FileListBox::dragEnterEvent(QDragEnterEvent *e) { acceptFileDrag(e, OLEDragDrop); }

void FileListBox::dragMoveEvent(QDragMoveEvent *e) { acceptFileDrag(e, OLEDragDrop); }

void FileListBox::dropEvent(QDropEvent *e) { deliverFileDrop(e, OLEDragDrop); }

} // namespace vx
