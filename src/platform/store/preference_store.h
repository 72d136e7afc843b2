#pragma once
// The game's saved settings and records: int, float and string values by key.
// Every Set is its own committed transaction (WAL, synchronous=FULL; SetStrings
// writes several values as one): once it
// returns with saves on (SavesOn), the value survives the process being
// killed or the machine losing power. A key holds one value of one type; reading it as another
// type, or reading a key never written, gives the caller's default. Values come back exactly as
// written ("042" stays "042", a float keeps all its bits). A file that is not a usable store is
// moved aside (never deleted) and the store starts empty.
//
// A file that is fine but cannot take a write is never moved. A value that
// could not be written is kept in memory, read back for the rest of the run,
// and written with the next write that can be made:
// - a full disk (at start or on a write) pauses saves, with one log line;
//   the next write once there is room stores everything waiting;
// - a file that can be read but not written (permissions, a read-only
//   folder or file system) is read as stored, and saves are off for the run;
// - a file another program holds locked is left alone, and saves are off.
// Two copies of the game never share a data folder (DataFolderLock): the
// second one ends at start. Write failures are logged, never thrown.
// Single-threaded: call from the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mj {

using PrefValue = std::variant<int, float, std::string>;
using PrefWriteListener = std::function<void(std::string_view key, const PrefValue& value)>;

class PreferenceStore {
  public:
    // Creates the folders and the file as needed. Returns nullptr (with a log
    // line) only when the folder cannot be made.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key, int def);
    float GetFloat(std::string_view key, float def);
    std::string GetString(std::string_view key, std::string_view def);
    bool HasKey(std::string_view key);

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Several values in one transaction, as one Set: on the disk together
    // with a single sync, or kept in memory together. A first start makes
    // a handful at once, each sync a few hundred microseconds of its start.
    void SetStrings(const std::vector<std::pair<std::string, std::string>>& values);

    // Called after every write that reached the disk, with the value written
    // (a value kept in memory is heard when it reaches the disk).
    void SetWriteListener(PrefWriteListener listener);

    const std::filesystem::path& File() const { return file; }
    // False while values are kept in memory only (see above).
    bool SavesOn() const;

  private:
    struct Statements;
    struct State;
    explicit PreferenceStore(std::unique_ptr<State> state);

    // The value kept in memory for key, else none.
    const PrefValue* Unsaved(std::string_view key) const;
    // Runs the lookup for key; on a row, returns the statement positioned on
    // it (the caller reads columns, then resets), else nullptr.
    sqlite3_stmt* FindRow(std::string_view key);
    void Write(std::string_view key, const PrefValue& value);
    // Writes every value kept in memory in one transaction; `what` names
    // the values asked for in a failure's line.
    void Flush(std::string_view what);

    std::filesystem::path file;
    std::unique_ptr<State> state;
    PrefWriteListener listener;
};

}  // namespace mj
