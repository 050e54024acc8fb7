#pragma once
// The copy of a file's old content that a save rewriting the file in place
// keeps until the new content is on the disk. A save that ends, however it
// ends, removes its own copy; one that was killed leaves it, the only whole
// version when the file is half written, and no later save removes it: the
// next open of the file offers it back.
//
// The copy lies beside the file (".NAME.keep-XXXXXX") where the folder takes
// one, else in the user's cache (keptCopiesFolder(): one folder per copy,
// "<hash of the file's path>-XXXXXX", holding the copy under the file's own
// name and ".vx-target", the file's path). A copy is written under another
// name first and takes its name only once it is whole, so a copy found by
// its name is always whole.
#include "platform/core/fd.h"
#include "platform/core/savefile.h"
#include "platform/core/sidefile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct KeptCopy {
    QString path;  // the copy (fsname.h)
    QString entry; // its folder in the cache; "" for a copy beside the file
    qint64 size = 0;
    std::int64_t madeNs = 0; // when the interrupted save made it
};

// The copies interrupted saves left of the file `path` names (links
// followed), newest first. Copies a running save holds are not among them.
std::vector<KeptCopy> keptCopiesOf(const QString &path);

// Writes the copy's content over the file `path` names, through the save
// step, then removes the copy.
SaveResult restoreKeptCopy(const QString &path, const KeptCopy &copy);

// Removes the copy; false (errno set) when it cannot.
bool discardKeptCopy(const KeptCopy &copy);

// Where copies of files in folders that take none beside them go:
// $XDG_CACHE_HOME (default ~/.cache), the program's name, "kept".
QString keptCopiesFolder();

namespace detail {

// The copy one in-place save keeps.
class CopyKeeper {
public:
    CopyKeeper() = default;
    CopyKeeper(const CopyKeeper &) = delete;
    CopyKeeper &operator=(const CopyKeeper &) = delete;
    // A copy not yet whole goes; a whole one the save did not drop stays.
    ~CopyKeeper();

    enum class Made {
        Ok,
        Failed,   // errno tells
        TooLarge, // only the cache could take it, and it is larger than allowed there
        NoPlace,  // neither the folder nor the cache takes it (errno of the cache)
    };
    // A file for the copy of `target` (`size` bytes): beside it, or in the
    // cache when its folder takes none and `size` is at most `cacheLimit`.
    Made make(const QString &target, qint64 size, qint64 cacheLimit);
    // The copy, for writing and reading.
    int fd() const { return fd_.get(); }
    // The copy, on the disk, takes its name: from now on it is found.
    bool seal();
    // The new content is on the disk: the copy goes.
    void drop();

private:
    void removeUnsealed();

    Fd fd_;
    bool sealed_ = false;
    // Beside the file.
    std::optional<SideFiles> temp_, keep_;
    std::string name_;
    // In the cache.
    QByteArray entry_;
    Fd entryFd_;
    std::string copyName_;
};

} // namespace detail

} // namespace vx
