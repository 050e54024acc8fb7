#pragma once
// The cross-process lock every writer of the store holds: flock on a lock file
// beside the store.
#include "file.h"

#include <chrono>

namespace vx::store::detail {

using Clock = std::chrono::steady_clock;

// How long the end of the program waits for another process's lock (10 s;
// tests shorten it).
void setLockTimeout(int ms);
int lockTimeout();

// Takes the lock, trying until the deadline; an invalid Fd when another
// process still holds it then. Raises when the lock file cannot be opened or
// made, naming the folder when that is why.
Fd tryLock(const QString &lockPath, Clock::time_point deadline);
// Waits as long as the holder keeps it (for helper threads only). Raises as
// tryLock does.
Fd waitLock(const QString &lockPath);

} // namespace vx::store::detail
