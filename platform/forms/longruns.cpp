#include "longruns.h"

#include "richtextbox.h"

#include <QTextBoundaryFinder>

namespace vx {

namespace {
// Breaking at word boundaries with breaking anywhere as the fallback, Qt's
// line layout searches the whole rest of a run without a break opportunity
// for each line it makes of it: seconds for a megabyte of hex digits, growing
// with the square of the run. A document holding a run longer than this
// wraps anywhere instead; below it the search costs a few milliseconds.
constexpr qsizetype kLongRun = 4096;

bool isAsciiWord(QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); }
bool isIdeograph(QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }

// An opportunity no line breaking rule takes away, the last in `window`
// (before a word after a space between words, between two ideographs), or
// -1. A quick look before the full rules.
qsizetype plainOpportunity(QStringView window)
{
    for (qsizetype k = window.size() - 1; k >= 2; --k) {
        const QChar c = window[k];
        if ((isAsciiWord(c) && window[k - 1] == QLatin1Char(' ') && isAsciiWord(window[k - 2])) ||
            (isIdeograph(c) && isIdeograph(window[k - 1])))
            return k;
    }
    return -1;
}
} // namespace

bool holdsLongRun(QStringView text, const std::atomic<bool> *cancel)
{
    // Window by window from the last break opportunity found: a long run is
    // found in its first window, other text is looked at about once.
    qsizetype from = 0;
    while (text.size() - from > kLongRun) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const QStringView window = text.mid(from, kLongRun + 1);
        qsizetype last = plainOpportunity(window);
        if (last <= 0) {
            QTextBoundaryFinder f(QTextBoundaryFinder::Line, window.data(), window.size());
            f.toEnd();
            last = f.toPreviousBoundary();
        }
        if (last <= 0)
            return true;
        from += last;
    }
    return false;
}

QTextOption::WrapMode wrapFor(bool longRun)
{
    return longRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

bool anyLongRun(QTextBlock b, const QTextBlock &end, const std::atomic<bool> *cancel)
{
    for (; b.isValid() && b != end; b = b.next())
        if (b.length() > kLongRun + 1 && holdsLongRun(b.text(), cancel))
            return true;
    return false;
}

void RichTextBox::wrapForIncoming(QStringView text)
{
    // Switched before the text goes in, not after (when the document would
    // be laid out again for the switch and then for the edit).
    if (wordWrapMode() != QTextOption::WrapAnywhere && holdsLongRun(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void RichTextBox::followWrap(QTextDocument *doc)
{
    // Before the layout hears of the change: the new text is laid out once,
    // in the mode it needs.
    connect(doc, &QTextDocument::contentsChange, this, [this, doc](int from, int, int added) {
        if (doc != document())
            return;
        const bool whole = from == 0 && added >= doc->characterCount() - 1;
        // Once wrapping anywhere, the document does until it is replaced:
        // finding out that the long run went would take a search per edit.
        if (!whole && wordWrapMode() == QTextOption::WrapAnywhere)
            return;
        const QTextBlock first = whole ? doc->begin() : doc->findBlock(from);
        const QTextBlock end = whole ? QTextBlock() : doc->findBlock(from + added).next();
        setWordWrapMode(wrapFor(anyLongRun(first, end)));
    });
}

} // namespace vx
