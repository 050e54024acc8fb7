/*
 * Test doubles for the archive window. FakeArchivers stands in for the library backend: it records
 * each command line, and the response file the line names, then answers from a queue of scripted
 * results. Form9Test::clickFile drives a pane's folder and file lists as a user would. storedZip
 * builds a one-entry ZIP byte by byte for extraction tests.
 */
#include "form9_fixture_test.h"

#include "platform/core/fsname.h"
#include "platform/core/nativefs.h"

std::optional<int32_t> FakeArchivers::command(const std::string &file, const std::string &entry, uint32_t owner,
                                              const std::string &line)
{
    const QString f = QString::fromStdString(file);
    // A library listed in missing answers nullopt, as when a call cannot run, and nothing is
    // recorded.
    if (missing.contains(f))
        return std::nullopt;
    // Names in the line and the list in their own bytes (fsname.h).
    RecordedCall c{f, QString::fromStdString(entry), owner, vx::fsname::fromNative(QByteArray::fromStdString(line)), {}};
    // The text after @ names a response file. Its quotes are stripped, and its contents are read
    // and kept with the call; they stay empty if the file cannot be opened.
    const qsizetype at = c.line.indexOf(QStringLiteral("@"));
    if (at >= 0) {
        QString list = c.line.mid(at + 1);
        list.remove(QLatin1Char('"'));
        QFile lf;
        if (vx::nativefs::open(lf, list.trimmed(), QIODevice::ReadOnly))
            c.listFile = vx::fsname::fromNative(lf.readAll());
    }
    calls.push_back(c);
    // With no scripted results left, every call succeeds with 0. Otherwise results are used first
    // in, first out.
    if (results.empty())
        return 0;
    const int32_t r = results.front();
    results.pop_front();
    return r;
}

void Form9Test::clickFile(int n, const QString &folder, const QString &name)
{
    Form9 &w = window();
    vx::DirListBox *dirs[8] = {&w.Dir1, &w.Dir2, &w.Dir3, &w.Dir4, &w.Dir5, &w.Dir6, &w.Dir7, &w.Dir8};
    vx::FileListBox *files[8] = {&w.File1, &w.File2, &w.File3, &w.File4, &w.File5, &w.File6, &w.File7, &w.File8};
    dirs[n - 1]->setPath(folder);
    // Picks the entry whose text equals name and clicks it. A name not in the list fails the test
    // without a click.
    for (int i = 0; i < files[n - 1]->ListCount(); ++i)
        if (files[n - 1]->List(i) == name) {
            files[n - 1]->setListIndex(i);
            w.FileClick(n);
            return;
        }
    ADD_FAILURE() << "not listed: " << name.toStdString();
}

// A stored ZIP of one entry, laid out by hand (any name, even a hostile one).
QByteArray storedZip(const QByteArray &name, const QByteArray &data)
{
    auto le16 = [](QByteArray &b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, v & 0xFFFF); le16(b, v >> 16); };
    // The CRC-32 of the data as ZIP stores it, computed bit by bit with the reflected polynomial.
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray local;
    le32(local, 0x04034b50);
    for (quint32 v : {20u, 0u, 0u, 0u, 0x21u})
        le16(local, v);
    le32(local, crc);
    le32(local, data.size());
    le32(local, data.size());
    le16(local, name.size());
    le16(local, 0);
    local += name + data;
    QByteArray central;
    // The central directory record repeats the header fields and points at the local header at
    // offset 0.
    le32(central, 0x02014b50);
    for (quint32 v : {20u, 20u, 0u, 0u, 0u, 0x21u})
        le16(central, v);
    le32(central, crc);
    le32(central, data.size());
    le32(central, data.size());
    le16(central, name.size());
    for (int k = 0; k < 4; ++k)
        le16(central, 0);
    le32(central, 0);
    le32(central, 0);
    central += name;
    QByteArray end;
    le32(end, 0x06054b50);
    le16(end, 0);
    le16(end, 0);
    le16(end, 1);
    le16(end, 1);
    // The end record gives the central directory's size and its offset, which equals the size of
    // the local part.
    le32(end, central.size());
    le32(end, local.size());
    le16(end, 0);
    return local + central + end;
}
