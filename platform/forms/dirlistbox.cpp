/*
 * Shows a folder as a tree-shaped list: the root, each folder down to the current one, then that
 * folder's subfolders, with each item holding its full path and depth. The list is built lazily:
 * showing and the List readers call ensureFilled, which rebuilds only while stale_ is set. Opening
 * an item by double click, Return or Enter goes through setPath, which raises Change only when the
 * folder really changes.
 */
#include "filelists.h"

#include "folderreads.h"
#include "listbox.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace vx {

using detail::checkFolder;
using detail::folderPath;
using detail::listing;

namespace {

// Each item's full path, read back by open, and its depth in the tree, read by the delegate.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Indents each entry of the folder list by its depth in the tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        // At level 3 the left edge moves 36 pixels, and sizeHint widens by the same amount so the
        // text is not cut.
        const int shift = index.data(kLevelRole).toInt() * kIndent;
        o.rect.adjust(shift, 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.rwidth() += index.data(kLevelRole).toInt() * kIndent;
        return s;
    }
    static constexpr int kIndent = 12;
};

} // namespace

DirListBox::DirListBox(Form *form, const QString &name, QWidget *container)
    : Control(form, name, container)
{
    backColor_ = syscolor::WindowBackground;
    foreColor_ = syscolor::WindowText;
    setColorRoles({QPalette::Base}, {QPalette::Text});
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    path_ = folderPath(nativefs::currentPath(), QStringLiteral("/"));
    // Queued, so the first fill runs from the event loop once the object is fully built.
    QMetaObject::invokeMethod(this, [this] { ensureFilled(); }, Qt::QueuedConnection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { open(item); });
    followSelection(this);
}

void DirListBox::open(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString target = item->data(kPathRole).toString();
    dispatch([this, target] { setPath(target); });
}

void DirListBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        open(currentItem());
        return;
    }
    Control::keyPressEvent(e);
}

void DirListBox::setPath(const QString &path)
{
    // Checked before path_ changes. The same folder only refills the list, without Change.
    const QString p = folderPath(path, path_);
    checkFolder(p);
    if (p == path_) {
        fill(false);
        return;
    }
    path_ = p;
    fill(false);
    if (Change)
        Change();
}

void DirListBox::Refresh()
{
    fill(true);
}

void DirListBox::ensureFilled() const
{
    // The const readers ListCount and List fill on first use, hence the cast.
    if (stale_)
        const_cast<DirListBox *>(this)->fill(false);
}

void DirListBox::showEvent(QShowEvent *e)
{
    ensureFilled();
    Control::showEvent(e);
}

int DirListBox::ListCount() const
{
    ensureFilled();
    return static_cast<int>(subfolders_.size());
}

QString DirListBox::List(int index) const
{
    ensureFilled();
    if (index >= 0)
        return index < subfolders_.size() ? subfolders_.at(index) : QString();
    // -1 the folder itself, -2 its parent, and so on up to the root.
    QString p = path_;
    // Each step past -1 goes one level up. For /a/b, -2 gives /a, -3 gives / and -4 gives "".
    for (int i = -1; i > index; --i) {
        if (p == QLatin1String("/"))
            return QString();
        p = QFileInfo(p).path();
    }
    return p;
}

void DirListBox::fill(bool fresh)
{
    // Cleared first, so an ensureFilled reached during the fill starts no second fill. The blocker
    // keeps clear and setCurrentRow from emitting signals during the rebuild.
    stale_ = false;
    const QSignalBlocker block(this);
    clear();
    subfolders_.clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QIcon &icon, const QString &text, const QString &full, int level) {
        auto *item = new QListWidgetItem(icon, fsname::display(text), this);
        item->setData(kPathRole, full);
        item->setData(kLevelRole, level);
    };
    add(open, QStringLiteral("/"), QStringLiteral("/"), 0);
    QString full;
    const QStringList parts = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        full += QLatin1Char('/') + parts.at(i);
        add(open, parts.at(i), full, i + 1);
    }
    // Set before subfolders are added, so the current folder, the deepest path item, is selected.
    setCurrentRow(count() - 1);
    // At the root the base is empty, so a subfolder reads /x, not //x. For /a/b, subfolder x
    // becomes /a/b/x at level 3.
    const QString base = path_ == QLatin1String("/") ? QString() : path_;
    for (const QString &name : listing(path_, fresh).folders) {
        subfolders_.append(base + QLatin1Char('/') + name);
        add(closed, name, subfolders_.last(), static_cast<int>(parts.size()) + 1);
    }
}

} // namespace vx
