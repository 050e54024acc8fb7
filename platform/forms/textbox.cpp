/*
 * Wraps either a one-line or a many-line editor in a control. The constructor makes exactly one of
 * line_ and plain_, and each property checks which one exists and forwards to it. Edits by the
 * user reach Change through fire(). setText raises settingText_ so the editor's signal stays
 * quiet, then calls Change directly.
 */
#include "textbox.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace vx {

TextBox::TextBox(Form *form, const QString &name, bool multiLine, QWidget *container)
    : Control(form, name, container), multiLine_(multiLine)
{
    backColor_ = syscolor::WindowBackground;
    foreColor_ = syscolor::WindowText;
    setColorRoles({QPalette::Base}, {QPalette::Text});
    auto onUserChange = [this] {
        if (settingText_)
            return;
        fire(Change);
    };
    if (multiLine) {
        plain_ = new QPlainTextEdit(this);
        plain_->setObjectName(name + QStringLiteral("_edit"));
        // Tab goes on to the next control, as in a one-line box: a box that
        // kept it would hold the keyboard there for good.
        plain_->setTabChangesFocus(true);
        connect(plain_, &QPlainTextEdit::textChanged, this, onUserChange);
    } else {
        line_ = new QLineEdit(this);
        line_->setObjectName(name + QStringLiteral("_edit"));
        connect(line_, &QLineEdit::textChanged, this, onUserChange);
    }
    // Focus given to the box passes to the editor, so keys land in it.
    setFocusProxy(editor());
}

QWidget *TextBox::editor() const
{
    return plain_ ? static_cast<QWidget *>(plain_) : static_cast<QWidget *>(line_);
}

void TextBox::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    // The editor is sized by hand to cover the whole box.
    editor()->setGeometry(rect());
}

QString TextBox::Text() const
{
    if (!plain_)
        return line_->text();
    // The characters typed, no-break spaces included (the plain-text view
    // turns them into spaces); a line break of either kind as "\n".
    QString s = plain_->document()->toRawText();
    for (QChar &c : s)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return s;
}

void TextBox::setText(const QString &t)
{
    // Compared in Text()'s form, where paragraph breaks read as "\n", so the same text sets
    // nothing and runs no Change.
    if (t == Text())
        return;
    settingText_ = true;
    if (plain_)
        plain_->setPlainText(t);
    else
        line_->setText(t);
    settingText_ = false;
    if (Change)
        Change();
}

bool TextBox::Locked() const
{
    return plain_ ? plain_->isReadOnly() : line_->isReadOnly();
}

void TextBox::setLocked(bool on)
{
    if (plain_)
        plain_->setReadOnly(on);
    else
        line_->setReadOnly(on);
}

int TextBox::SelStart() const
{
    if (plain_)
        return plain_->textCursor().selectionStart();
    // With no selection, a one-line box reports the caret position as the start.
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

void TextBox::setSelStart(int pos)
{
    // Clamped to 0..length: 50 on a 10-character text puts the caret at 10. Moving the start this
    // way drops any selection.
    pos = std::clamp(pos, 0, static_cast<int>(Text().size()));
    if (plain_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(pos);
        plain_->setTextCursor(c);
    } else {
        line_->setCursorPosition(pos);
    }
}

int TextBox::SelLength() const
{
    if (plain_) {
        const QTextCursor c = plain_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return static_cast<int>(line_->selectedText().size());
}

void TextBox::setSelLength(int len)
{
    const int start = SelStart();
    // Kept within the text: a start of 8 on a 10-character text allows at most 2.
    len = std::clamp(len, 0, static_cast<int>(Text().size()) - start);
    if (plain_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(start);
        c.setPosition(start + len, QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
    } else {
        line_->setSelection(start, len);
    }
}

QString TextBox::SelText() const
{
    // The cursor's selection separates paragraphs with U+2029, which is mapped back to "\n" as
    // Text() does.
    return plain_ ? plain_->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'))
                  : line_->selectedText();
}

void TextBox::setSelText(const QString &t)
{
    // Replaces the selection, or inserts at the caret. The editor's signal then runs Change
    // through the user path, since settingText_ is not set.
    if (plain_)
        plain_->textCursor().insertText(t);
    else
        line_->insert(t);
}

} // namespace vx
