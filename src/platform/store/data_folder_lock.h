#pragma once
// One copy of the game per data folder. Two copies writing the same saves
// would each overwrite the other's records with their own, so the copy that
// starts second ends at once with one line and touches nothing; the first
// plays on as if alone. The lock is an advisory flock on the folder itself:
// it adds no file, follows no rename, and the system lets go of it when the
// process ends in any way, SIGKILL included.
#include <filesystem>
#include <memory>
#include <string>

namespace mj {

class DataFolderLock {
  public:
    enum class Outcome { TAKEN, HELD_BY_ANOTHER, UNAVAILABLE };

    // Takes the lock on dir (which must exist). UNAVAILABLE (the folder
    // cannot be opened or the file system has no locks) gives no lock and
    // `why`; the game then runs without one, as it did before there was any.
    static Outcome Take(const std::filesystem::path& dir, std::unique_ptr<DataFolderLock>& lock,
                        std::string& why);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd;
};

}  // namespace mj
