#pragma once
// Files of ours beside a user's file while it is rewritten:
// ".NAME.<tag>XXXXXX", the name cut to fit (sidename.h). A side file is
// locked while its save runs, so a leftover is told from one in use.
#include "platform/core/fd.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct stat;

namespace vx {

// Whether a file was last written before this program started: such a side
// file is no save of ours in progress.
bool olderThanThisProgram(const struct stat &st);

// Six letters or digits that make a side file's name unique.
std::string uniqueSuffix();

class SideFiles {
public:
    static constexpr std::size_t kUnique = 6;

    // Side files of `file` (a path, fsname.h; its folder is where they go),
    // with `tag` ending in its separator, e.g. "vxtmp-".
    SideFiles(const QString &file, std::string_view tag);

    const QByteArray &dir() const { return dir_; }
    QByteArray path(const std::string &name) const { return dir_ + '/' + QByteArray::fromStdString(name); }

    // A new side file, locked, with `mode` (before the umask); its name in
    // `name`. Not valid, with errno set, when none can be made.
    Fd create(std::string &name, mode_t mode) const;

    // Gives the side file `from` (of any tag, in the same folder) a new name
    // of this kind, never replacing one; the name in `name`. False with errno
    // set when it cannot.
    bool takeOver(const std::string &from, std::string &name) const;

    // Those no save holds, by name.
    std::vector<std::string> unheld() const;

    // Removes those no save holds that are older than this program.
    void removeStaleLeftovers() const;

private:
    QByteArray dir_;
    std::string prefix_;
};

} // namespace vx
