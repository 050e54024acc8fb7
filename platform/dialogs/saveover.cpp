/*
 * Saves the bytes, and each time the save reports the file changed since the expected stamp, asks
 * whether to overwrite, then retries against the stamp just found.
 */
#include "saveover.h"

#include "platform/core/fsname.h"
#include "platform/dialogs/dialogs.h"

namespace vx {

SaveResult saveOverAsking(const QString &path, const QByteArray &bytes, std::optional<FileStamp> &stamp)
{
    // A copy, so `stamp` changes only when a save succeeds.
    std::optional<FileStamp> expected = stamp;
    for (;;) {
        const SaveResult r = saveUserFile(path, bytes, expected);
        if (r.ok())
            stamp = r.stamp;
        if (r.failed != SaveResult::Failed::Changed)
            return r;
        // An existing stamp means the file changed; otherwise it was deleted or renamed.
        const QString question =
            r.stamp.exists
                ? QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって変更されています。\n%1\n"
                                 "上書きすると、ほかのプログラムによる変更は失われます。上書きしますか?")
                : QStringLiteral("このファイルは、読み込んだ後(または前回保存した後)にほかのプログラムによって削除されたか、"
                                 "名前を変えられています。\n%1\nこの名前で保存しますか?");
        if (MsgBox(question.arg(fsname::display(path)), vbYesNo | vbExclamation) != vbYes)
            return r;
        // Over what is there now; another change meanwhile asks again.
        expected = r.stamp;
    }
}

} // namespace vx
