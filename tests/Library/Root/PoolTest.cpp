/*
 * Exercises an object pool, a broadcaster keyed by event name and a two-item tuple. The pool is
 * driven through two subclasses that supply its objects: one records what it makes and destroys,
 * the other hands out slots of an array. Global new and delete are replaced for the whole program,
 * so that a test can compare the allocation count before and after a loop. The broadcaster's
 * listener table is static and outlives a test, so each test that adds listeners must remove them
 * again.
 */
#include "Library/Messenger.h"
#include "Library/Pool.h"
#include "Library/Tuple.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every allocation of this test program, to show where none happens.
static std::atomic<long> g_allocations{0};
// malloc(0) may return null, which would look like a failure here, so an empty request asks for
// one byte. The default array form of new ends up here as well; over-aligned allocations use
// another operator and are not counted.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both the plain and the sized delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Vostrel::Mossgard::Library;

namespace {

// Not an IPoolable, so the pool has no Reset to call on it.
struct Plain {
    int id;
};

struct Mark : IPoolable {
    int id;
    int resets = 0;
    explicit Mark(int i) : id(i) {}
    void Reset() override { ++resets; }
};

// `made` owns the objects, while `destroyed` merely notes pointers. A destroyed Mark therefore
// stays alive until the pool goes, and tests can still compare it.
class MarkPool : public Pool<Mark> {
public:
    using Pool::Pool;
    std::vector<std::unique_ptr<Mark>> made;
    std::vector<Mark*> destroyed;

protected:
    Mark* NewObject() override {
        // The size is read before the push, so ids count from 0. When the vector grows it moves
        // the owning pointers, not the Marks, so pointers already handed out stay valid.
        made.push_back(std::make_unique<Mark>(static_cast<int>(made.size())));
        return made.back().get();
    }
    void DestroyObject(Mark* m) override { destroyed.push_back(m); }
};

class PlainPool : public Pool<Plain> {
public:
    Plain storage[4]{};
    int next = 0;

protected:
    // Nothing checks the index: the array serves four new objects, and a test needing more must
    // enlarge it.
    Plain* NewObject() override { return &storage[next++]; }
};

} // namespace

// The free objects form a queue: `a` is freed first and comes out first. Peak counts free objects,
// not those handed out, so it is still 0 before anything is freed and 2 after both are back.
TEST(PoolTest, ANewPoolMakesObjectsAndHandsFreedOnesBackOldestFirst) {
    MarkPool pool;
    EXPECT_EQ(pool.GetFree(), 0);
    EXPECT_EQ(pool.Peak(), 0);
    // The largest 32-bit int, so by default there is no practical limit.
    EXPECT_EQ(pool.Max(), 2147483647);
    Mark* a = pool.Obtain();
    Mark* b = pool.Obtain();
    EXPECT_EQ(pool.made.size(), 2u);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(pool.GetFree(), 2);
    EXPECT_EQ(pool.Peak(), 2);
    EXPECT_EQ(pool.Obtain(), a);
    EXPECT_EQ(pool.Obtain(), b);
    EXPECT_EQ(a->resets, 1);   // not reset again on the way out
    EXPECT_EQ(pool.made.size(), 2u);
}

// Starting capacity 4, at most 1 free object. The second object freed is reset but then neither
// kept nor passed to DestroyObject, so its owner, here `made`, stays responsible for it.
TEST(PoolTest, MaxKeepsTheFirstAndDropsTheRestAfterResettingThem) {
    MarkPool pool(4, 1);
    Mark* a = pool.Obtain();
    Mark* b = pool.Obtain();
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.GetFree(), 1);
    EXPECT_EQ(pool.Peak(), 1);
    EXPECT_EQ(b->resets, 1);
    EXPECT_TRUE(pool.destroyed.empty());
    EXPECT_EQ(pool.Obtain(), a);
}

// Objects are destroyed in the order they were freed. The peak stays at 3 because it is a record
// of the past, not a current count.
TEST(PoolTest, ClearDestroysEveryFreeObjectAndKeepsThePeak) {
    MarkPool pool;
    std::vector<Mark*> three{pool.Obtain(), pool.Obtain(), pool.Obtain()};
    for (auto* m : three) pool.Free(m);
    pool.Clear();
    EXPECT_EQ(pool.destroyed, three);
    EXPECT_EQ(pool.GetFree(), 0);
    EXPECT_EQ(pool.Peak(), 3);
}

TEST(PoolTest, NonPoolableObjectsAreKeptWithoutAResetAndNullIsRefused) {
    PlainPool pool;
    Plain* p = pool.Obtain();
    pool.Free(p);
    EXPECT_EQ(pool.GetFree(), 1);
    try {
        // Null is refused before anything changes, so the free count stays at 1.
        pool.Free(nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "object cannot be null.");
    }
    EXPECT_EQ(pool.GetFree(), 1);
}

TEST(PoolTest, ObtainAndFreeAllocateNothingOnceObjectsAreFree) {
    MarkPool pool(2);
    std::vector<Mark*> objs;
    for (int i = 0; i < 40; ++i) objs.push_back(pool.Obtain());
    for (auto* m : objs) pool.Free(m);   // grows the free queue to 40
    // Taken only after the warm-up, since filling `objs` and growing the queue allocate. In the
    // loop the free count moves between 38 and 40, so the queue never has to grow again.
    long before = g_allocations.load();
    for (int round = 0; round < 1000; ++round) {
        Mark* a = pool.Obtain();
        Mark* b = pool.Obtain();
        pool.Free(a);
        pool.Free(b);
    }
    EXPECT_EQ(g_allocations.load(), before);
}

TEST(MessengerTest, CallbacksAddedTwiceAreCalledTwiceUntilRemoved) {
    int calls = 0;
    Messenger::OnBroadcast cb = [&] { ++calls; };
    Messenger::AddListener("tick", cb);
    Messenger::AddListener("tick", cb);
    Messenger::AddListener("tick", Messenger::OnBroadcast{});   // a missing callback is ignored
    Messenger::Broadcast("tick");
    EXPECT_EQ(calls, 2);
    // One call removes one registration: two calls so far, then the remaining one makes three.
    Messenger::RemoveListener("tick", cb);
    Messenger::Broadcast("tick");
    EXPECT_EQ(calls, 3);
    Messenger::RemoveListener("tick", cb);
    // The event's name leaves the table with its last listener. Broadcasting or removing under an
    // unknown name does nothing.
    EXPECT_EQ(Messenger::EventTable().count("tick"), 0u);
    Messenger::Broadcast("tick");
    Messenger::Broadcast("nobody");
    Messenger::RemoveListener("nobody", cb);
    EXPECT_EQ(calls, 3);
}

// Listeners run in the order they were added, so 1 is recorded, the second throws and 3 is never
// reached.
TEST(MessengerTest, AFailingCallbackStopsTheBroadcastAndReachesTheCaller) {
    std::vector<int> order;
    Messenger::OnBroadcast one = [&] { order.push_back(1); };
    Messenger::OnBroadcast boom = [&] { throw std::runtime_error("boom"); };
    Messenger::OnBroadcast three = [&] { order.push_back(3); };
    for (auto* cb : {&one, &boom, &three}) Messenger::AddListener("x", *cb);
    EXPECT_THROW(Messenger::Broadcast("x"), std::runtime_error);
    EXPECT_EQ(order, std::vector<int>{1});
    // The throw leaves all three registered. They capture locals by reference, so they must go
    // before the test returns.
    for (auto* cb : {&one, &boom, &three}) Messenger::RemoveListener("x", *cb);
    EXPECT_TRUE(Messenger::EventTable().empty());
}

TEST(TupleTest, KeepsBothItems) {
    Tuple<std::string, int> t("key", 3);
    EXPECT_EQ(t.Item1(), "key");
    EXPECT_EQ(t.Item2(), 3);
}
