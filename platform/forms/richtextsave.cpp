// RichTextBox: file load and save, print, and the text as they write it.
#include "richtextbox.h"

#include "docload.h"
#include "layoutpacer.h"
#include "linebreaks.h"
#include "longruns.h"
#include "pieces.h"

#include "platform/core/errors.h"
#include "platform/rtf/docfile.h"
#include "platform/rtf/rtf.h"

#include <QEventLoop>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>

#include <memory>

namespace vx {

namespace {
// How long a load may keep the window before it goes on answering, and how
// often it looks at the load meanwhile.
constexpr int kQuietLoadMs = 100;
constexpr int kLoadPollMs = 10;
} // namespace

void RichTextBox::replaceDocument(QTextDocument *doc, bool longRun)
{
    doc->setDefaultFont(document()->defaultFont());
    doc->setUndoRedoEnabled(true);
    // Filling it marked it changed; as opened it holds nothing unsaved.
    doc->setModified(false);
    // The document a previous load made goes with the next (Qt deletes only
    // the control's first one, when it is replaced).
    QTextDocument *old = document();
    breaksKnown_ = false;
    const bool ours = old && old->parent() == this;
    // Every full layout of a large document lays out its first pages again
    // (a hundred lines or more, shaped afresh). Attaching with no page size
    // skips the one the new layout would start with, and a vertical scroll
    // bar already in place spares those its appearance would cause by
    // narrowing the view: the control's own sizing lays them out once. A
    // short text hides the bar again when the policy is given back.
    doc->setPageSize(QSizeF(0, 0));
    const QTextOption::WrapMode wrap = wrapFor(longRun);
    if (wrap != wordWrapMode()) {
        // The control applies its mode to the document it shows: the one
        // going away is not laid out again for it.
        old->setPageSize(QSizeF(0, 0));
        setWordWrapMode(wrap);
    }
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDocument(doc);
    watchEdits(doc);
    setVerticalScrollBarPolicy(policy);
    followWrap(doc);
    paceLayout(doc);
    if (ours)
        old->deleteLater();
    moveCursor(QTextCursor::Start);
    fire(Change);
}

void RichTextBox::setReadOnly(bool on)
{
    readOnly_ = on;
    if (loading_ == 0)
        QTextEdit::setReadOnly(on);
}

bool RichTextBox::LoadFile(const QString &path)
{
    // A load under way gives way to this one.
    if (load_)
        load_->cancel();
    DocumentLoad load(path, document()->defaultFont(), thread());
    const quint64 mine = ++loads_;
    // A small file is in before anyone could tell: no turn of the event loop.
    if (!load.wait(kQuietLoadMs)) {
        DocumentLoad *const outer = std::exchange(load_, &load);
        if (loading_++ == 0) {
            readOnly_ = isReadOnly();
            QTextEdit::setReadOnly(true);
        }
        const QPointer<RichTextBox> self(this);
        const QPointer<Form> owner(form());
        auto gone = [&] { return !self || loads_ != mine || (owner && owner->isUnloaded()); };
        {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (gone() || load.done())
                    loop.quit();
                else if (LoadProgress)
                    fire([this, &load] { LoadProgress(load.progress()); });
            });
            poll.start(kLoadPollMs);
            if (LoadProgress)
                fire([this, &load] { LoadProgress(load.progress()); });
            // Windows unloaded meanwhile are deleted once the handlers return.
            dispatch([&] { loop.exec(); });
        }
        if (!self)
            return false;
        if (LoadProgress)
            fire([this] { LoadProgress(-1); });
        load_ = outer;
        if (--loading_ == 0)
            QTextEdit::setReadOnly(readOnly_);
        if (gone() || !load.done())
            return false;
    }
    text::TextFormat format;
    bool longRun = false;
    std::unique_ptr<QTextDocument> doc = load.take(format, longRun);
    doc->setParent(this);
    format_ = format;
    replaceDocument(doc.release(), longRun);
    return true;
}

QByteArray RichTextBox::TextRTF() const
{
    if (pieceBreaks().empty())
        return rtf::write(*document());
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    pieces::join(*copy);
    return rtf::write(*copy);
}

QString RichTextBox::PlainText(std::vector<text::Eol> *breaks) const
{
    const std::vector<int> &joints = pieceBreaks();
    QString s = pieces::withoutBreaks(document()->toRawText(), 0, joints);
    for (QChar &c : s)
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
    if (breaks)
        *breaks = linebreaks::of(*document(), joints);
    return s;
}

void RichTextBox::SaveFile(const QString &path, int type)
{
    if (type == 0) {
        text::writeDocument(path, TextRTF());
        return;
    }
    text::TextFormat written;
    text::Unwritable why;
    std::vector<text::Eol> breaks;
    const QString plain = PlainText(&breaks);
    const auto bytes = text::encodePlain(plain, format_, &written, &why, &breaks);
    if (!bytes)
        throw RuntimeError(err::InvalidCall, text::unwritableMessage(why, format_));
    text::writeDocument(path, *bytes);
    format_ = written;
}

void RichTextBox::SelPrint(QPagedPaintDevice &device) const
{
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    const QTextCursor sel = textCursor();
    QTextCursor c(&copy);
    if (sel.hasSelection()) {
        c.insertFragment(sel.selection());
    } else {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        c.insertFragment(all.selection());
    }
    pieces::join(copy);
    copy.print(&device);
}

} // namespace vx
