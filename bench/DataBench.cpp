// Costs of the stored values: a checked read, a queued write, the writer's
// batch against one transaction per statement, and loading the store at start-up.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Data/DataHelper.h"
#include "Library/Data/SqliteDataContainer.h"
#include "Library/Data/SqliteDatabase.h"
#include "Library/Data/SqliteManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Vostrel::Mossgard::Library::Data;

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyrung-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        _path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// A runtime with the store on one object, over a data folder.
class Store {
public:
    explicit Store(const std::filesystem::path& dir) {
        Engine::RuntimeOptions o;
        o.dataDir = dir;
        runtime = std::make_unique<Engine::Runtime>(o);
        runtime->GetScene().Load([this](Engine::Scene& s) {
            auto& object = s.CreateObject("StaticContainer");
            object.AddComponent<SqliteManager>();
            data = &object.AddComponent<DataHelper>();
        });
    }
    void Flush() {
        runtime->SetFocus(false);
        runtime->Frame(0);
    }
    std::unique_ptr<Engine::Runtime> runtime;
    DataHelper* data = nullptr;
};

void Quiet() { Engine::Log::SetStderrLevel(Engine::LogLevel::None); }

// GetLong of a stored key: map lookup, MD5 of key and value, comparison.
void BM_GetLongOfAStoredKey(benchmark::State& state) {
    Quiet();
    ScratchDir dir;
    Store store(dir.Path());
    store.data->SetLong("money", 123456789);
    store.data->SetLong("PersonUtils.curr_person_", 10);
    const char* key = state.range(0) ? "PersonUtils.curr_person_" : "money";
    for (auto _ : state) benchmark::DoNotOptimize(store.data->GetLong(key));
}
BENCHMARK(BM_GetLongOfAStoredKey)->Arg(0)->Arg(1)->ArgName("longKey")->Unit(benchmark::kNanosecond);

// SetLong on the main thread: check, rehash, queue. The queue is drained
// outside the timing every 10,000 writes so that it does not grow without end.
void BM_SetLongOnTheMainThread(benchmark::State& state) {
    Quiet();
    ScratchDir dir;
    Store store(dir.Path());
    int64_t i = 0;
    for (auto _ : state) {
        store.data->SetLong("money", ++i);
        if (i % 10000 == 0) {
            state.PauseTiming();
            store.Flush();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SetLongOnTheMainThread)->Unit(benchmark::kNanosecond);

constexpr int Saves = 10000;

void QueueSaves(SqliteDataContainer& container, int round) {
    for (int k = 0; k < Saves; ++k)
        container.Save(HashedLong("key" + std::to_string(k), round * Saves + k, "0123456789abcdef0123456789abcdef"));
}

// 10,000 queued saves drained as one batch: one transaction, a savepoint per command.
double DrainOnce(SqliteDataContainer& container, int round) {
    QueueSaves(container, round);
    auto start = std::chrono::steady_clock::now();
    container.OnPause();   // waits for the writer's batch if it took them, then runs the rest
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DrainTenThousandQueuedSaves(benchmark::State& state) {
    Quiet();
    ScratchDir dir;
    SqliteDataContainer container(std::make_shared<SqliteDatabase>((dir.Path() / "save.db").string()));
    int round = 0;
    for (auto _ : state) state.SetIterationTime(DrainOnce(container, round++));
    state.counters["saves"] = Saves;
}
BENCHMARK(BM_DrainTenThousandQueuedSaves)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same 10,000 saves, each statement in its own transaction (a disk sync
// each); "ratio" is this time over the batched drain measured beside it.
void BM_TenThousandSavesOneTransactionEach(benchmark::State& state) {
    Quiet();
    ScratchDir dir;
    auto db = std::make_shared<SqliteDatabase>((dir.Path() / "save.db").string());
    SqliteDataContainer container(db);
    container.OnPause();
    double batched = DrainOnce(container, 0);
    double alone = 0;
    int round = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < Saves; ++k)
            db->Execute("INSERT OR REPLACE INTO 'HashedLong' (PrefName, Value, Hash) VALUES(?, ?, ?);",
                        {"key" + std::to_string(k), int64_t{round} * Saves + k, "0123456789abcdef0123456789abcdef"});
        alone = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(alone);
        ++round;
    }
    state.counters["batched_ms"] = batched * 1000;
    state.counters["ratio"] = alone / batched;
}
BENCHMARK(BM_TenThousandSavesOneTransactionEach)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Start-up with 1,000 stored rows: open and check the file, create the tables
// if need be, start the writer, load every row into DataHelper.
void BM_LoadThousandStoredRows(benchmark::State& state) {
    Quiet();
    ScratchDir dir;
    {
        Store store(dir.Path());
        for (int k = 0; k < 1000; ++k) store.data->SetLong("key" + std::to_string(k), k * 7919);
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Store store(dir.Path());
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (store.data->GetHashedLongs().size() != 1000) state.SkipWithError("the rows did not load");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LoadThousandStoredRows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
