#pragma once
// A save over a file the program read or saved before: when another program
// changed it since, the user says first whether to write over it.
#include "platform/core/filestamp.h"
#include "platform/core/savefile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx {

// Saves `bytes` over `path` (saveUserFile). `stamp` is the file as it was
// read or last saved here (nullopt: nothing to compare with). When the file
// is no longer so, asks, naming it, whether to write over it; No writes
// nothing and gives Failed::Changed. After a save `stamp` is the file as
// saved. Any other failure is returned as it is, unsaid.
SaveResult saveOverAsking(const QString &path, const QByteArray &bytes, std::optional<FileStamp> &stamp);

} // namespace vx
