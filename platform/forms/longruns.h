#pragma once
// The line wrapping for text holding long runs without break opportunities
// (hex digits, say): between words below a few thousand characters, anywhere
// above.
#include <QStringView>
#include <QTextBlock>
#include <QTextOption>

#include <atomic>

namespace vx {

// Whether `text` holds a run too long to wrap between words (false once
// `cancel` is set).
bool holdsLongRun(QStringView text, const std::atomic<bool> *cancel = nullptr);
QTextOption::WrapMode wrapFor(bool longRun);
// Whether a block from `b` up to `end` (not included) holds such a run.
bool anyLongRun(QTextBlock b, const QTextBlock &end, const std::atomic<bool> *cancel = nullptr);

} // namespace vx
