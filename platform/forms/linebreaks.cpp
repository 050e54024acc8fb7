#include "linebreaks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vx::linebreaks {

namespace {
constexpr int kBreak = QTextFormat::UserProperty + 0x0A0D;
// Lines put in at a time between looks at `cancel`.
constexpr qsizetype kSlice = 4096;
} // namespace

QTextCharFormat marked(QTextCharFormat f, text::Eol e)
{
    if (e == text::Eol::Default)
        f.clearProperty(kBreak);
    else
        f.setProperty(kBreak, int(e));
    return f;
}

QTextCharFormat unmarked(QTextCharFormat f)
{
    f.clearProperty(kBreak);
    return f;
}

bool fill(QTextDocument &doc, const QString &text, const text::TextFormat &format, const std::atomic<bool> &cancel,
          std::atomic<qint64> *done)
{
    const text::Eol common = text::eolKind(format.eol);
    QTextCursor c(&doc);
    const QTextCharFormat plain;
    const QTextBlockFormat block;
    // Stretches of lines ending in the common break go in as they are (the
    // document takes every kind of break itself); each other break is a
    // separator of its own, marked.
    qsizetype from = 0;
    qsizetype lines = 0;
    const qsizetype n = text.size();
    for (qsizetype k = 0; k <= n; ++k) {
        const bool end = k == n;
        if (!end && !text::isBreak(text[k]))
            continue;
        qsizetype length = 0;
        const text::Eol e = end ? text::Eol::Default : text::breakAt(text, k, &length);
        const bool mark = !end && e != common;
        if (end || mark || ++lines % kSlice == 0) {
            const qsizetype to = mark || end ? k : k + length;
            if (to > from)
                c.insertText(QStringView(text).sliced(from, to - from).toString(), plain);
            if (mark)
                c.insertBlock(block, marked(plain, e));
            from = mark ? k + length : to;
            if (done)
                done->store(from, std::memory_order_relaxed);
            if (cancel.load(std::memory_order_relaxed))
                return false;
        }
        k += std::max<qsizetype>(length, 1) - 1;
    }
    return true;
}

std::vector<text::Eol> of(const QTextDocument &doc, const std::vector<int> &skip)
{
    // By the formats' indexes: a document may have a million blocks.
    const QList<QTextFormat> formats = doc.allFormats();
    std::vector<text::Eol> kinds(size_t(formats.size()), text::Eol::Default);
    for (qsizetype k = 0; k < formats.size(); ++k)
        if (formats[k].hasProperty(kBreak))
            kinds[size_t(k)] = text::Eol(formats[k].intProperty(kBreak));
    std::vector<text::Eol> out;
    out.reserve(size_t(doc.blockCount()));
    auto joint = skip.begin();
    for (QTextBlock b = doc.begin().next(); b.isValid(); b = b.next()) {
        const int at = b.position() - 1;
        while (joint != skip.end() && *joint < at)
            ++joint;
        if (joint != skip.end() && *joint == at)
            continue;
        const int k = b.charFormatIndex();
        out.push_back(k >= 0 && size_t(k) < kinds.size() ? kinds[size_t(k)] : text::Eol::Default);
    }
    return out;
}

} // namespace vx::linebreaks
