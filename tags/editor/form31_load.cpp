// Loading a file into the boxes: the tag kind, the audio start and what a save
// would lose are settled here; the boxes follow.
#include "form31.h"

#include "tags/id3/id3.h"
#include "platform/core/errors.h"

#include <algorithm>

using namespace ID3Module;

void Form31::clearBoxes()
{
    for (vx::TextBox *box : std::initializer_list<vx::TextBox *>{&TitleText, &ArtistText, &AlbumText, &YearText, &TrackText, &CommentText, &SeriesText,
                             &TitleText2, &SubtitleText, &PerformerText, &BandText, &Conductortext, &RemixText,
                             &AlbumText2, &TrackText2, &TrackText3, &YearText2, &GenreText, &CommentText2,
                             &CommentText3})
        box->setText(QString());
    GenreCombo.setListIndex(0);
    loadedGenre_ = 0;
}

// The file steps: the kind and audio start are settled from the file before
// any box is filled, so a read that fails part-way cannot leave the previous
// file's values to cut the next save's audio.
void Form31::loadFile(const QString &file)
{
    clearBoxes();
    Layout l;
    try {
        l = ReadLayout(file);
    } catch (const vx::RuntimeError &e) {
        CurrentFile.clear();
        FileNameText.setCaption(QString());
        readStamp_ = {};
        modified_ = false;
        vx::MsgBox(QStringLiteral("ファイルを読み込めませんでした。\n") + e.description(), vx::vbExclamation);
        return;
    }
    CurrentFile = file;
    FileNameText.setCaption(file);
    readStamp_ = l.stamp;
    if (l.kind == KindV1) {
        CurrentTagKind = l.v1.IsV11 ? KindV11 : KindV1;
        AudioStart = 1;
        VersionCombo.setListIndex(CurrentTagKind);
        fillV1(l.v1);
    } else if (l.kind == KindV22) {
        // Versions the list cannot write (later ones keep only their header) load as "no tag".
        CurrentTagKind = l.knownV2() ? int(l.v2.MajorVersion) : int(KindNone);
        // Unknown (a size past the file's end, no audio found): left past the
        // end, where the writer refuses to copy nothing.
        AudioStart = l.audioStart();
        VersionCombo.setListIndex(CurrentTagKind);
        fillV2(l);
        if (!l.v1Block.isEmpty())
            fillV1(l.v1);
    } else {
        CurrentTagKind = KindNone;
        AudioStart = 1;
        VersionCombo.setListIndex(KindNone);
    }
    shownV2_ = v2FromBoxes(false);
    shownV1_ = v1Boxes();
    shownUnsync_ = UnsynchronisationCheck.Value() == 1;
    modified_ = false;
}

// The ID3v2 boxes, the unsynchronisation box and the encoding from a tag.
void Form31::fillV2(const Layout &l)
{
    const ID3v2TagRecord &v2 = l.v2;
    SeriesText.setText(v2.Series);
    TitleText2.setText(v2.Title);
    SubtitleText.setText(v2.Subtitle);
    PerformerText.setText(v2.Performer);
    BandText.setText(v2.Band);
    Conductortext.setText(v2.Conductor);
    RemixText.setText(v2.Remixer);
    GenreText.setText(v2.Genre);
    AlbumText2.setText(v2.Album);
    const qsizetype slash = v2.Track.indexOf(QLatin1Char('/'));
    TrackText2.setText(slash >= 1 ? v2.Track.left(slash) : v2.Track);
    TrackText3.setText(slash >= 1 ? v2.Track.mid(slash + 1) : QString());
    // No frame, no year; a year the record cannot hold, or text with no
    // number, is shown as written, never as 0 that a save would keep.
    const QString year = v2.YearText.trimmed();
    const bool number = NumericValue(v2.YearText) == v2.Year &&
                        (v2.Year != 0 || std::any_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); }));
    YearText2.setText(year.isEmpty() || !number ? year : QString::number(v2.Year));
    CommentText2.setText(v2.CommentDescription);
    CommentText3.setText(v2.CommentBody);
    UnsynchronisationCheck.setValue(v2.Unsynchronisation ? 1 : 0);
    // Edits are written in the encoding the tag's texts have.
    if (l.encoding == 1)
        OptionUnicode.setValue(true);
    else if (l.encoding == 0)
        OptionLatin.setValue(true);
}

Form31::V1Boxes Form31::v1Boxes() const
{
    return {TitleText.Text(), ArtistText.Text(), AlbumText.Text(), YearText.Text(),
            TrackText.Text(), CommentText.Text(), GenreCombo.ListIndex()};
}

// The ID3v1 boxes from a block.
void Form31::fillV1(const ID3v1TagRecord &v1)
{
    TitleText.setText(v1.Title);
    ArtistText.setText(v1.Artist);
    AlbumText.setText(v1.Album);
    TrackText.setText(QString::number(v1.Track));
    YearText.setText(v1.NoYear ? QString() : QString::number(v1.Year));
    // Genres past the list (255 is common) show none and are kept as they were.
    loadedGenre_ = v1.Genre;
    GenreCombo.setListIndex(v1.Genre < GenreCombo.ListCount() ? v1.Genre : -1);
    CommentText.setText(v1.Comment);
}
