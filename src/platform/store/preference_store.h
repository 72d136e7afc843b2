#pragma once
// The game's saved settings and records: int, float and string values by key.
// Every Set is its own committed transaction (WAL, synchronous=FULL): once it
// returns, the value survives the process being killed or the machine losing
// power. A key holds one value of one type; reading it as another type, or
// reading a key never written, gives the caller's default. Values come back
// exactly as written ("042" stays "042", a float keeps all its bits).
// A file that is not a usable store is moved aside (never deleted) and the
// store starts empty; write failures are logged, never thrown.
// Single-threaded: call from the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace mj {

using PrefValue = std::variant<int, float, std::string>;
using PrefWriteListener = std::function<void(std::string_view key, const PrefValue& value)>;

class PreferenceStore {
  public:
    // Creates the folders and the file as needed. Returns nullptr (with a log
    // line) only when not even a fresh, empty store can be made there.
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

    // Called after every write that reached the disk, with the value written.
    void SetWriteListener(PrefWriteListener listener);

    const std::filesystem::path& File() const { return file; }

  private:
    struct Statements;
    PreferenceStore(std::filesystem::path file, sqlite3* db, std::unique_ptr<Statements> stmts);

    // Runs the lookup for key; on a row, returns the statement positioned on
    // it (the caller reads columns, then resets), else nullptr.
    sqlite3_stmt* FindRow(std::string_view key);
    void Write(std::string_view key, const PrefValue& value);

    std::filesystem::path file;
    sqlite3* db;
    std::unique_ptr<Statements> stmts;
    PrefWriteListener listener;
};

}  // namespace mj
