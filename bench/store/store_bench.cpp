// What saving costs the frame that does it, and what the store costs at boot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace {

std::filesystem::path BenchFile(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "mj_store_bench";
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    return file;
}

void BM_DurableSetInt(benchmark::State& state) {
    auto store = mj::PreferenceStore::Open(BenchFile("set_int.sqlite3"));
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int value = 0;
    for (auto _ : state) store->SetInt("highScore_0_0_0", ++value);
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond);

// A store the size the game keeps: some forty keys, seven long strings.
void BM_OpenExisting(benchmark::State& state) {
    auto file = BenchFile("open.sqlite3");
    {
        auto store = mj::PreferenceStore::Open(file);
        for (int i = 0; i < 40; ++i) store->SetInt("key" + std::to_string(i), i);
        for (int i = 0; i < 7; ++i) {
            store->SetString("fixedRandom_" + std::to_string(i), std::string(900, '0'));
        }
    }
    for (auto _ : state) {
        auto store = mj::PreferenceStore::Open(file);
        benchmark::DoNotOptimize(store->GetInt("key1", 0));
    }
}
BENCHMARK(BM_OpenExisting)->Unit(benchmark::kMicrosecond);

}  // namespace
