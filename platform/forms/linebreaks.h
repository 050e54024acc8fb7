#pragma once
// The break each line of a plain text document ends with. It rides on the
// separator between two blocks, in that character's format: Qt inserts and
// removes a separator with its format, gives it back on undo and redo, and
// copies it with a document fragment, so the break goes wherever its line
// goes, whatever the edit. A block format would not: Qt keeps the node of
// either block a removed separator joined and splits a block on either side,
// so a block's own data ends up with the line before or after it. A
// separator without a mark stands for the file's most common break, which
// every new line takes.
#include "platform/rtf/plaintext.h"

#include <QTextCharFormat>

#include <atomic>
#include <vector>

class QTextDocument;

namespace vx::linebreaks {

// `f` marked as a separator for break `e` (none for Default).
QTextCharFormat marked(QTextCharFormat f, text::Eol e);
// `f` without the mark: text typed after a separator takes its format, and
// a separator typed then must not pass for it.
QTextCharFormat unmarked(QTextCharFormat f);

// Fills the empty `doc` (undo off) with `text`, whose breaks are as the file
// has them, marking those that are not `format`'s eol. False when `cancel`
// was set meanwhile (`doc` then holds part of it). `done` counts the
// characters in.
bool fill(QTextDocument &doc, const QString &text, const text::TextFormat &format, const std::atomic<bool> &cancel,
          std::atomic<qint64> *done = nullptr);

// The break of each separator of `doc` in order, those at the document
// positions `skip` (ascending: joints between pieces) left out.
std::vector<text::Eol> of(const QTextDocument &doc, const std::vector<int> &skip);

} // namespace vx::linebreaks
