#include "drops.h"

#include "program.h"

#include "platform/core/nativefs.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace vx {

QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data)
        return files;
    // A name's bytes arrive percent-encoded: they are taken as bytes, not
    // as UTF-8 (which would turn a Latin-1 or CP932 name into another one).
    for (const QUrl &u : data->urls()) {
        const QString path = nativefs::localPath(u);
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

void acceptFileDrag(QDropEvent *e, const FileDropHandler &handler)
{
    if (handler && !droppedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void deliverFileDrop(QDropEvent *e, const FileDropHandler &handler)
{
    const QStringList files = droppedFiles(e->mimeData());
    if (!handler || files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    dispatch([&] { handler(files); });
}

} // namespace vx
