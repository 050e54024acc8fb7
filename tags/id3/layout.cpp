// What a file holds, read as one picture of it.
#include "fileio.h"
#include "id3.h"

#include "platform/core/errors.h"

namespace ID3Module {

qint64 Layout::audioStart() const
{
    if (kind != KindV22)
        return 1;
    return extent.AudioStart > 0 ? extent.AudioStart : qint64(v2.TagSize) + 11;
}

vx::FileStamp StampOf(const QString &path)
{
    return io::stampOf(path);
}

Layout ReadLayout(const QString &path)
{
    // A read that another program's write overlaps is no picture of the
    // file: read again until the file stands still between two looks.
    constexpr int kTries = 4;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        Layout l;
        l.stamp = io::stampOf(path);
        l.kind = DetectTagType(path);
        if (l.kind == KindV1) {
            l.v1 = ReadID3v1Tag(path);
            l.v1Block = ReadID3v1Bytes(path, 1);
        } else if (l.kind == KindV22) {
            l.v2 = ReadID3v2Tag(path, &l.extent);
            l.v1Block = ReadID3v1Bytes(path, l.audioStart());
            if (!l.v1Block.isEmpty())
                l.v1 = ReadID3v1Tag(path);
            l.encoding = TagTextEncoding(path, l.audioStart());
        }
        if (io::stampOf(path) == l.stamp)
            return l;
    }
    vx::raise(vx::err::PathFileAccess,
              path + QStringLiteral("：ほかのプログラムが書き込み続けているため、読み取れませんでした。"
                                    "しばらくしてからもう一度お試しください。"));
}

} // namespace ID3Module
