// The editor's commands on the text, its formatting, printing, the browser
// preview, the property sheet, the auxiliary windows and the settings.
#include "form4.h"

#include "form27.h"
#include "form37.h"
#include "form38.h"
#include "keys.h"
#include "printing.h"
#include "platform/core/convert.h"
#include "platform/core/errors.h"
#include "platform/rtf/docfile.h"
#include "platform/system/system.h"
#include "suite/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QSaveFile>

using namespace editor;
using namespace editor::keys;

namespace {
// The text True or False that the boolean-to-text conversion gives, or a
// number (non-zero is true); anything else gives the default.
bool storedBool(const QString &key, const QString &def)
{
    // Matching is case-insensitive and ignores surrounding blanks, so " true " also reads as true.
    const QString v = suite::GetSetting(kSection, key, def).trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // A stored number decides by zero: "0" gives false, "2" gives true.
    if (const auto n = vx::toDouble(v))
        return *n != 0;
    // Text that is neither, such as "junk", falls back on the default, which is itself compared as
    // text.
    return def == QLatin1String("True");
}
} // namespace

// Only the plain text of the selection goes to the clipboard, not its formatting.
void Form4::Command10_Click() { QApplication::clipboard()->setText(RichTextBox1.SelText()); }

// With an empty clipboard the selection is still replaced, which deletes it.
void Form4::Command11_Click() { RichTextBox1.setSelText(QApplication::clipboard()->text()); }

void Form4::Command12_Click()
{
    // The copy has to come first; clearing the selection first would leave nothing to copy.
    Command10_Click();
    RichTextBox1.setSelText(QString());
}

void Form4::Command13_Click() { RichTextBox1.Undo(); }

void Form4::Command19_Click()
{
    RichTextBox1.setSelStart(0);
    // A length past any text runs the selection to the end; the tests show "one two" giving a
    // length of 7.
    RichTextBox1.setSelLength(999999999);
}

void Form4::Command14_Click() { RichTextBox1.setSelAlignment(0); }
// The tests show 2 saving as \qc (centre) and 1 as \qr (right) in rich text.
void Form4::Command15_Click() { RichTextBox1.setSelAlignment(2); }
void Form4::Command160_Click() { RichTextBox1.setSelAlignment(1); }

// Toggles between no right margin and 108150; a new editor starts with a margin set, so the first
// click clears it.
void Form4::Command24_Click() { RichTextBox1.setRightMargin(RichTextBox1.RightMargin() > 0 ? 0 : 108150); }

void Form4::Command4_Click()
{
    // Cancel changes nothing.
    if (!CommonDialog5.ShowFont())
        return;
    // All six attributes come from the choice, so one left off in the dialog is switched off in
    // the selection.
    const vx::FontChoice &f = CommonDialog5.Font;
    RichTextBox1.setSelFontName(f.name);
    RichTextBox1.setSelFontSize(f.size);
    RichTextBox1.setSelBold(f.bold);
    RichTextBox1.setSelItalic(f.italic);
    RichTextBox1.setSelUnderline(f.underline);
    RichTextBox1.setSelStrikeThru(f.strikethru);
}

void Form4::Command9_Click()
{
    if (CommonDialog2.ShowColor())
        RichTextBox1.setSelColor(CommonDialog2.Color);
}

void Form4::Command7_Click()
{
    if (CommonDialog3.ShowColor())
        RichTextBox1.setBackColor(CommonDialog3.Color);
}

void Form4::Command5_Click()
{
    // Created once and kept, so each later print dialog starts from the previous choice.
    if (!printer_)
        printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // With a selection the dialog opens with its selection option chosen.
    const bool selection = RichTextBox1.SelLength() != 0;
    if (!editor::showPrintDialog(*printer_, selection, this))
        return;
    // A failure while printing ends the command without a message.
    try {
        RichTextBox1.SelPrint(*printer_);
    } catch (const std::exception &) {
    }
}

void Form4::Command8_Click()
{
    // When the user cancels, or the save does not happen, the text and the list stay as they were.
    if (!mayReplaceText())
        return;
    RichTextBox1.setText(QString());
    // A new document is written as UTF-8 with CR LF line breaks, into a file
    // the user names.
    RichTextBox1.setTextFormat(vx::text::TextFormat());
    // An empty path leaves the overwrite save with no file to write over.
    shownPath_.clear();
    // Comes after the clearing, so any mark the cleared text set is removed; the tests expect the
    // edit caption.
    clearMarker();
    try {
        File1.setListIndex(-1);
    } catch (const vx::RuntimeError &) {
    }
}

void Form4::Command2_Click()
{
    try {
        // The preview is written next to the program as plain text, whatever the extension says.
        const QString path = vx::joinPath(vx::AppPath(), QStringLiteral("IEで起動.htm"));
        vx::text::writeDocument(path, plainCopy());
        vx::ShellOpen(path);
    } catch (const vx::RuntimeError &) {
    }
}

// Shows the file the list points at, which can differ from the shown file.
void Form4::Command23_Click() { vx::ShowFileProperties(listPath()); }

void Form4::Command16_Click() { vx::instance<Form27>().Show(); }
void Form4::Command20_Click() { vx::instance<Form38>().Show(); }
void Form4::Command25_Click() { vx::instance<Form37>().Show(); }

void Form4::IDMRE_Click()
{
    // With the whole text selected, the Sel setters below format all of it.
    Command19_Click();
    RichTextBox1.setBackColor(suite::GetLong(kSection, kPaparColor, kPaparColorDefault));
    RichTextBox1.setFontName(suite::GetSetting(kSection, kFont, kFontDefault));
    const double size = suite::GetDouble(kSection, kFontSize, kFontSizeDefault);
    // A stored size of 0 or less gives 9.
    RichTextBox1.setSelFontSize(size > 0 ? size : 9);
    RichTextBox1.setSelBold(storedBool(kFontBold, kFontBoldDefault));
    RichTextBox1.setSelItalic(storedBool(kFontItalic, kFontItalicDefault));
    RichTextBox1.setSelColor(suite::GetLong(kSection, kFontColor, kFontColorDefault));
}

void Form4::IDMFirst_Click() { suite::resetSection(kSection); }
