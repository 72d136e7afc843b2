/*
 * Holds a folder for one running copy through an flock on the folder's own descriptor, kept open
 * for the object's lifetime; closing it gives the lock up.
 */
#include "platform/store/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mj {

DataFolderLock::Outcome DataFolderLock::Take(const std::filesystem::path& dir,
                                             std::unique_ptr<DataFolderLock>& lock,
                                             std::string& why) {
    // Releases a lock the caller already holds here, which would otherwise refuse the new
    // descriptor.
    lock.reset();
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, and the lock with
    // it.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + dir.string() + ": " + std::strerror(errno);
        return Outcome::UNAVAILABLE;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            why = "another copy of the game is using " + dir.string();
            return Outcome::HELD_BY_ANOTHER;
        }
        why = "cannot lock " + dir.string() + ": " + std::strerror(err);
        return Outcome::UNAVAILABLE;
    }
    lock.reset(new DataFolderLock(fd));
    return Outcome::TAKEN;
}

DataFolderLock::~DataFolderLock() {
    ::close(fd);
}

}  // namespace mj
