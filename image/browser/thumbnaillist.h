#pragma once
// The browser's image list: entries numbered from 1 in build order, of which
// only those near the page shown are held in memory. The others are counted
// but let go, and read again from their files when their page comes up, so a
// folder of any size costs the same memory as a small one.
#include <QImage>
#include <QObject>

#include <map>

namespace vx {
class Form;
}

namespace browser {

class ThumbnailList : public QObject {
    Q_OBJECT
public:
    // About twenty pages: a folder of ordinary size is held whole.
    static constexpr int kHeld = 500;

    ThumbnailList(vx::Form *form, const QString &name, int held = kHeld);
    // Entries added since the last Clear.
    int Count() const { return count_; }
    // Adds the next entry; its image is held when the entry is wanted (a null
    // image holds nothing and leaves the entry to be read again).
    void Add(const QImage &image);
    void Clear();
    // Entry 1..Count(): its image, null when it is not held. Any other
    // number raises 9.
    QImage Item(int number) const;
    // An entry's image read again; kept when the entry is still wanted.
    void Put(int number, const QImage &image);

    // The page shown starts at entry `first`: the entries held from now on are
    // the `held` ones around it; images outside are let go.
    void setFocus(int first);
    // Whether entry `number` is among those held (or would be, once read).
    bool wants(int number) const { return number >= low_ && number < low_ + held_; }
    int Held() const { return static_cast<int>(images_.size()); }

private:
    int held_;
    int count_ = 0;
    int low_ = 1;
    std::map<int, QImage> images_;
};

} // namespace browser
