/*
 * Wraps SQLite's default VFS by copying it and replacing its name, file size and open call. Each
 * file SQLite opens is then a small wrapper with the default VFS's own file behind it, and a
 * method table forwards calls from one to the other. The full flag is looked up on each write,
 * truncation or mapping, so flipping it also affects files that are already open. Connections
 * opened through this VFS must be closed before the object goes away, because SQLite keeps using
 * the struct inside it.
 */
#pragma once
// A disk that fills up on demand, for tests that must run where no small
// file system can be mounted: a SQLite VFS over the default one whose writes,
// truncations and shared-memory growth fail with SQLITE_FULL while Full() is
// set. Installed as the default VFS for the life of the object.
#include <sqlite3.h>

#include <cstring>

namespace mj {

class FullDiskVfs {
  public:
    FullDiskVfs() {
        // Null asks for the current default, so this has to come before the registration below,
        // after which the answer would be this VFS itself.
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "mj_full_disk";
        // SQLite allocates this many bytes per file, so the size must cover the wrapper and the
        // real file behind it.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        // Open is a static callback, and this pointer is its way back to the object.
        vfs.pAppData = this;
        vfs.xOpen = &Open;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs);
        // Registering the real VFS again with 1 makes it the default explicitly, whatever else is
        // registered.
        sqlite3_vfs_register(real, 1);
    }
    // SQLite holds the address of vfs, and pAppData points to this object, so a copy would refer
    // to the wrong one.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    static bool& Full() {
        static bool full = false;
        return full;
    }

  private:
    // SQLite only sees a sqlite3_file pointer. Casting it to File works because base is the first
    // member, and must stay so.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // right after this struct, in the same block
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags,
                    int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(v->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // One File past the wrapper is where the real file starts. With 8-byte pointers File takes
        // 16 bytes, so that is byte 16 of the block.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Clears leftover bytes so that the pMethods test below is meaningful if xOpen leaves the
        // field unset.
        std::memset(file->real, 0, size_t(self->real->szOsFile));
        // The real VFS is passed on instead of v, so that it finds its own pAppData and not the
        // pointer to this object.
        int rc = self->real->xOpen(self->real, name, file->real, flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open. Null here keeps
        // it from closing a file that never opened.
        file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? Methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods* Methods() {
        // Entries go by position and must keep the order of sqlite3_io_methods. The leading 3 is
        // the interface version, which promises the shared-memory and fetch entries, so the real
        // file's table must have them too.
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* r = Real(f);
                return r->pMethods->xClose(r);
            },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xRead(Real(f), b, n, o);
            },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return Full() ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                return Full() ? SQLITE_FULL : Real(f)->pMethods->xTruncate(Real(f), size);
            },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
            [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int pg, int size, int extend, void volatile** out) {
                if (Full()) return SQLITE_FULL;
                return Real(f)->pMethods->xShmMap(Real(f), pg, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int deleteFlag) {
                return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
            },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, p);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), o, p);
            },
        };
        return &methods;
    }

    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
};

}  // namespace mj
