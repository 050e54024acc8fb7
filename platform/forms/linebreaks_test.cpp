// Each line of a plain text file keeps its own break through the text box's
// edits: read, edited through the box as a user edits, saved.
#include "platform/forms/richtextbox.h"

#include "platform/forms/pieces.h"

#include "testing/files.h"
#include "testing/harness.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>

#include <functional>
#include <vector>

using namespace vx;

namespace {

class Box : public Form {
public:
    Box() : Form(QStringLiteral("Box")) { setClientSize(6000, 4000); RichTextBox1.Move(0, 0, 6000, 4000); }
    RichTextBox RichTextBox1{this, QStringLiteral("RichTextBox1")};
};

void key(QWidget *w, int k, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &e);
}

void select(RichTextBox &b, int from, int to)
{
    b.setSelStart(from);
    b.setSelLength(to - from);
}

class LineBreaksTest : public vxtest::GuiTest {
protected:
    RichTextBox &box() { return instance<Box>().RichTextBox1; }
    QString path() const { return programDir() + QStringLiteral("/lines.txt"); }
    void load(const QByteArray &bytes)
    {
        vxtest::writeBytes(path(), bytes);
        box().LoadFile(path());
    }
    QByteArray saved()
    {
        box().SaveFile(path(), 1);
        return vxtest::readBytes(path());
    }
};

// 1,000 lines ending alternately in CR LF and LF.
QByteArray alternating(int lines)
{
    QByteArray out;
    for (int k = 0; k < lines; ++k)
        out += "line " + QByteArray::number(k) + (k % 2 ? "\n" : "\r\n");
    return out;
}

// Where line `n` of `bytes` starts in the text (a CR LF is one break).
int lineStart(const QByteArray &bytes, int n)
{
    int pos = 0;
    for (qsizetype k = 0; k < bytes.size() && n > 0; ++k) {
        if (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')
            continue;
        ++pos;
        if (bytes[k] == '\n' || bytes[k] == '\r')
            --n;
    }
    return pos;
}

// An edit, and the file it must save; undone all the way, the file as it was.
TEST_F(LineBreaksTest, EveryLineKeepsItsOwnBreakWhateverTheEdit)
{
    const QByteArray thousand = alternating(1000);
    const qsizetype cut = thousand.indexOf("line 257");
    const QByteArray moved = thousand.mid(cut) + thousand.left(cut);
    const QByteArray longLine = QByteArray("word ").repeated(40000);
    struct Case {
        const char *what;
        QByteArray bytes;
        std::function<void(RichTextBox &)> edit;
        QByteArray expected;
    };
    const Case cases[] = {
        {"a line emptied keeps its break apart from the one before", "a\rb\nc",
         [](RichTextBox &b) {
             select(b, 2, 3);
             key(&b, Qt::Key_Delete);
         },
         "a\r\r\nc"},
        {"typed into a line", "x\ry\nz",
         [](RichTextBox &b) {
             b.setSelStart(0);
             key(&b, Qt::Key_Z, QStringLiteral("Z"));
         },
         "Zx\ry\nz"},
        {"a line split: its second half keeps the break, the new one is the file's", "ab\rc\nd\n",
         [](RichTextBox &b) {
             b.setSelStart(1);
             key(&b, Qt::Key_Return, QStringLiteral("\r"));
         },
         "a\nb\rc\nd\n"},
        {"a break typed in an empty line after a CR is a new one", "a\r\rb\nc\nd\n",
         [](RichTextBox &b) {
             b.setSelStart(2);
             key(&b, Qt::Key_Return, QStringLiteral("\r"));
         },
         "a\r\r\n\rb\nc\nd\n"},
        {"a break put in by a command there as well", "a\r\rb\nc\nd\n",
         [](RichTextBox &b) {
             b.setSelStart(2);
             b.setSelText(QStringLiteral("x\ny"));
         },
         "a\rx\ny\rb\nc\nd\n"},
        {"two lines joined at the start of the second end as it did", "a\rb\nc\r\n",
         [](RichTextBox &b) {
             b.setSelStart(2);
             key(&b, Qt::Key_Backspace, QStringLiteral("\b"));
         },
         "ab\nc\r\n"},
        {"two lines joined at the end of the first", "a\rb\nc\r\n",
         [](RichTextBox &b) {
             b.setSelStart(1);
             key(&b, Qt::Key_Delete);
         },
         "ab\nc\r\n"},
        {"a whole line cut", "a\rb\nc\r\nd",
         [](RichTextBox &b) {
             select(b, 2, 4);
             b.cut();
         },
         "a\rc\r\nd"},
        {"257 lines cut and pasted at the end", thousand,
         [&](RichTextBox &b) {
             select(b, 0, lineStart(thousand, 257));
             b.cut();
             b.setSelStart(b.Text().size());
             b.paste();
         },
         moved},
        {"lines copied and pasted twice", "a\rb\nc\r\nd\n",
         [](RichTextBox &b) {
             select(b, 2, 6);
             b.copy();
             b.setSelStart(0);
             b.paste();
             b.paste();
         },
         "b\nc\r\nb\nc\r\na\rb\nc\r\nd\n"},
        {"every line replaced in", thousand,
         [](RichTextBox &b) {
             std::vector<qsizetype> starts;
             const QString text = b.Text();
             for (qsizetype at = text.indexOf(QLatin1String("line")); at >= 0; at = text.indexOf(QLatin1String("line"), at + 1))
                 starts.push_back(at);
             b.ReplaceRanges(starts, 4, QStringLiteral("行"));
         },
         QString::fromUtf8(thousand).replace(QStringLiteral("line"), QStringLiteral("行")).toUtf8()},
        {"lines from another program take the file's break", "a\rb\nc\n",
         [](RichTextBox &b) {
             auto *data = new QMimeData;
             data->setText(QStringLiteral("p\nq"));
             QGuiApplication::clipboard()->setMimeData(data);
             b.setSelStart(1);
             b.paste();
         },
         "ap\nq\rb\nc\n"},
        {"a line added after a last line without a break", "a\r\nb",
         [](RichTextBox &b) {
             b.setSelStart(3);
             key(&b, Qt::Key_Return, QStringLiteral("\r"));
             key(&b, Qt::Key_C, QStringLiteral("c"));
         },
         "a\r\nb\r\nc"},
        {"a long line held in pieces, edited", "s\r" + longLine + "\nt\r\nu\n",
         [](RichTextBox &b) {
             ASSERT_FALSE(pieces::breaks(*b.document()).empty());
             b.setSelStart(100000);
             key(&b, Qt::Key_X, QStringLiteral("x"));
         },
         "s\r" + longLine.left(99998) + "x" + longLine.mid(99998) + "\nt\r\nu\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load(c.bytes);
        RichTextBox &b = box();
        c.edit(b);
        EXPECT_EQ(saved(), c.expected);
        while (b.CanUndo())
            b.Undo();
        EXPECT_EQ(saved(), c.bytes) << "undone";
    }
}

// Lines copied in another document take that document's break: the breaks
// a fragment carries belong to the file it came from.
TEST_F(LineBreaksTest, LinesCopiedFromAnotherFileTakeThisFilesBreak)
{
    load("a\rb\nc\r\n");
    RichTextBox &b = box();
    select(b, 0, 4);
    b.copy();
    load("x\ny\n");
    b.setSelStart(0);
    b.paste();
    EXPECT_EQ(saved(), QByteArray("a\nb\nx\ny\n"));
}

// The breaks a random file and a random run of edits must end with, kept
// beside each line as the edits go.
struct Line {
    QString text;
    QByteArray brk; // "" for the file's break (a new line), none for the last
};

QByteArray bytesOf(const std::vector<Line> &lines, const QByteArray &eol)
{
    QByteArray out;
    for (size_t k = 0; k < lines.size(); ++k) {
        out += lines[k].text.toUtf8();
        if (k + 1 < lines.size())
            out += lines[k].brk.isEmpty() ? eol : lines[k].brk;
    }
    return out;
}

// Random files of mixed breaks, each line unique and never empty, edited at
// random through the box (lines moved by cut and paste, up to half the file;
// replace all; joins; splits; each undone at times) and saved: the file holds
// every line with the break it must have. VX_LINEBREAK_LINES sets the lines
// (a million by hand; CI a few thousand).
TEST_F(LineBreaksTest, RandomEditsOfRandomFilesKeepEveryBreak)
{
    const int lineCount = qEnvironmentVariableIsSet("VX_LINEBREAK_LINES") ? qEnvironmentVariableIntValue("VX_LINEBREAK_LINES")
                                                                          : 4000;
    const int rounds = lineCount > 100000 ? 1 : 3;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < rounds; ++round) {
        QRandomGenerator rng(7 + round);
        SCOPED_TRACE(round);
        static const char *const kinds[] = {"\n", "\r\n", "\r"};
        std::vector<Line> lines;
        for (int k = 0; k < lineCount; ++k)
            lines.push_back({QStringLiteral("L%1 %2").arg(k).arg(rng.bounded(1000000)),
                             kinds[rng.bounded(round == 2 ? 2 : 3)]});
        const bool finalBreak = rng.bounded(2) == 0;
        if (finalBreak)
            lines.push_back({QString(), QByteArray()});
        const QByteArray file = bytesOf(lines, "?");
        load(file);
        RichTextBox &b = box();
        // The file's most common break (the first seen of equals).
        int count[3] = {};
        size_t first[3] = {};
        for (size_t k = lines.size() - 1; k-- > 0;) {
            const int kind = lines[k].brk == "\n" ? 0 : lines[k].brk == "\r\n" ? 1 : 2;
            ++count[kind];
            first[kind] = k;
        }
        int best = 1;
        for (int k : {0, 2})
            if (count[k] > count[best] || (count[k] == count[best] && count[k] > 0 && first[k] < first[best]))
                best = k;
        const QByteArray eol = kinds[best];
        auto start = [&](size_t n) {
            int pos = 0;
            for (size_t k = 0; k < n; ++k)
                pos += int(lines[k].text.size()) + 1;
            return pos;
        };
        // Whole lines, all with breaks: the last line, which may have none, stays.
        const size_t complete = lines.size() - 1;
        std::vector<std::pair<int, std::vector<Line>>> undo; // undo steps before, lines before
        for (int step = 0; step < 14; ++step) {
            const int before = b.document()->availableUndoSteps();
            const std::vector<Line> was = lines;
            switch (rng.bounded(5)) {
            case 0: { // lines moved
                const size_t n = 1 + rng.bounded(quint32(std::max<size_t>(1, complete / 2)));
                const size_t from = rng.bounded(quint32(complete - n + 1));
                select(b, start(from), start(from + n));
                b.cut();
                std::vector<Line> taken(lines.begin() + qsizetype(from), lines.begin() + qsizetype(from + n));
                lines.erase(lines.begin() + qsizetype(from), lines.begin() + qsizetype(from + n));
                const size_t to = rng.bounded(quint32(lines.size())); // before the last line at most
                b.setSelStart(start(to));
                b.paste();
                lines.insert(lines.begin() + qsizetype(to), taken.begin(), taken.end());
                break;
            }
            case 1: { // a digit replaced all over
                const QString digit = QString::number(rng.bounded(10));
                std::vector<qsizetype> at;
                const QString text = b.Text();
                for (qsizetype k = text.indexOf(digit); k >= 0; k = text.indexOf(digit, k + 1))
                    at.push_back(k);
                b.ReplaceRanges(at, 1, QStringLiteral("<%1>").arg(digit));
                for (Line &l : lines)
                    l.text.replace(digit, QStringLiteral("<%1>").arg(digit));
                break;
            }
            case 2: { // joined with the line before
                const size_t n = 1 + rng.bounded(quint32(complete - 1));
                b.setSelStart(start(n));
                key(&b, Qt::Key_Backspace, QStringLiteral("\b"));
                lines[n - 1].text += lines[n].text;
                lines[n - 1].brk = lines[n].brk;
                lines.erase(lines.begin() + qsizetype(n));
                break;
            }
            case 3: { // split inside a line
                const size_t n = rng.bounded(quint32(complete));
                const int at = 1 + int(rng.bounded(quint32(lines[n].text.size() - 1)));
                b.setSelStart(start(n) + at);
                key(&b, Qt::Key_Return, QStringLiteral("\r"));
                lines.insert(lines.begin() + qsizetype(n), {lines[n].text.left(at), QByteArray()});
                lines[n + 1].text.remove(0, at);
                break;
            }
            default: // the last edit undone
                if (undo.empty())
                    continue;
                while (b.document()->availableUndoSteps() > undo.back().first)
                    b.Undo();
                lines = undo.back().second;
                undo.pop_back();
                ASSERT_EQ(b.Text().size(), start(lines.size()) - 1) << "undone step " << step;
                continue;
            }
            undo.emplace_back(before, was);
            ASSERT_EQ(b.Text().size(), start(lines.size()) - 1) << "step " << step;
        }
        const QByteArray out = saved();
        const QByteArray expected = bytesOf(lines, eol);
        ASSERT_EQ(out.size(), expected.size());
        // Line by line, for a readable failure.
        const QList<QByteArray> got = out.split('\n'), want = expected.split('\n');
        for (qsizetype k = 0; k < std::min(got.size(), want.size()); ++k)
            ASSERT_EQ(got[k], want[k]) << "near line " << k;
        EXPECT_EQ(out, expected);
    }
    std::printf("%d lines, %d rounds: %lld ms\n", lineCount, rounds, static_cast<long long>(clock.elapsed()));
}

} // namespace
