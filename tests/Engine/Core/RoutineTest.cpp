// Timed routines: waits in scaled time, next frame, sub-routines, stopping, ownership.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Engine;

namespace {

// Holds the routines under test. Each notes its progress in steps, so a test can tell how far a
// routine came after a given number of frames.
class Host : public Cloneable<Host> {
public:
    std::vector<std::string> steps;

    Routine Steps() {
        steps.push_back("begin");
        co_await Wait(1.0f);
        steps.push_back("after 1s");
        co_await NextFrame();
        steps.push_back("next frame");
    }
    Routine Inner() {
        steps.push_back("inner");
        co_await Wait(0.5f);
        steps.push_back("inner done");
    }
    // The text is added after the await, so it can only follow everything Inner writes.
    Routine Outer() {
        co_await Inner();
        steps.push_back("outer done");
    }
    Routine Failing() {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine StopsItself() {
        co_await NextFrame();
        // Stops the routine that is running this very line. It goes on to its next co_await and
        // ends there, so "still here" is noted and "never" is not.
        StopAllRoutines();
        steps.push_back("still here");
        co_await NextFrame();
        steps.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrLevel(LogLevel::None);
        rt.GetScene().Load([&](Scene& s) { host = &s.CreateObject("host").AddComponent<Host>(); });
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }
    // Advances 1/60 s of unscaled time per frame, so 60 frames are one second at time scale 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(1.0f / 60);
    }
    Runtime rt;
    // Points into the scene, which owns the component. It must not be used once the object has
    // been destroyed and a frame has passed.
    Host* host = nullptr;
};

} // namespace

TEST_F(RoutineTest, WaitsInScaledGameTime) {
    host->StartRoutine(host->Steps());
    EXPECT_EQ(host->steps, std::vector<std::string>{"begin"});   // runs at once to its first wait
    // 59/60 s is still short of the 1 s wait; the 60th frame completes it.
    Frames(59);
    EXPECT_EQ(host->steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(host->steps.back(), "after 1s");
    Frames(1);
    EXPECT_EQ(host->steps.back(), "next frame");
    // A routine that reached its end is removed without anyone stopping it.
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndResumingContinues) {
    host->StartRoutine(host->Steps());
    Frames(30);
    Time::SetTimeScale(0);
    // Ten seconds of frames that count as nothing. The 30 frames before and the 30 after add up to
    // the 1 s wait.
    Frames(600);
    EXPECT_EQ(host->steps.size(), 1u);
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(host->steps.back(), "after 1s");
}

TEST_F(RoutineTest, SubRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
    host->StartRoutine(host->Outer());
    EXPECT_EQ(host->steps, std::vector<std::string>{"inner"});
    Frames(30);
    // 30 frames are the 0.5 s of Inner. The caller goes on in the frame in which Inner ends,
    // without losing another one.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, StoppingOneAllOrItselfEndsThem) {
    auto a = host->StartRoutine(host->Steps());
    // A second run of the same function on the same component; stopping "a" must leave this one
    // running.
    host->StartRoutine(host->Steps());
    EXPECT_TRUE(rt.Routines().IsRunning(a));
    host->StopRoutine(a);
    host->StopRoutine(a);   // stopping an ended routine does nothing
    EXPECT_FALSE(rt.Routines().IsRunning(a));
    EXPECT_EQ(rt.Routines().Count(), 1u);
    host->StopAllRoutines();
    EXPECT_EQ(rt.Routines().Count(), 0u);

    host->steps.clear();
    host->StartRoutine(host->StopsItself());
    // More frames than the routine needs, so a wrongly surviving one would have time to write
    // "never".
    Frames(3);
    EXPECT_EQ(host->steps, std::vector<std::string>{"still here"});
}

TEST_F(RoutineTest, ARoutineNeverOutlivesItsComponent) {
    host->StartRoutine(host->Steps());
    rt.GetScene().Destroy(host->Object());
    // The destruction takes effect in this frame, and the routine goes with the component. From
    // here on the test asks only the runtime, as host no longer points to anything.
    Frames(1);
    EXPECT_EQ(rt.Routines().Count(), 0u);
    // Two seconds, well past the 1 s wait that was pending when the component went.
    Frames(120);   // nothing resumes into the destroyed component
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLoggedWithTheRoutinesNameAndOwner) {
    LogCapture log;
    host->StartRoutine(host->Failing());
    Frames(2);
    EXPECT_TRUE(log.Contains("Exception in routine Failing of Host on 'host': routine broke", LogLevel::Error));
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineKnowsItsFunctionsName) {
    struct Case {
        Routine routine;
        std::string name;
    };
    auto lambda = []() -> Routine { co_return; };
    // None of these is started: the name belongs to the routine object from the moment the
    // function returns it. A default-made Routine has no function and so an empty name.
    Case cases[] = {{host->Steps(), "Steps"}, {host->Outer(), "Outer"}, {lambda(), "lambda"}, {Routine(), ""}};
    for (auto& c : cases) EXPECT_EQ(c.routine.Name(), c.name);
}

TEST_F(RoutineTest, AFailingSubRoutineIsReportedUnderTheRoutineThatWasStarted) {
    struct Failer : Cloneable<Failer> {
        Routine Broken() {
            co_await NextFrame();
            throw std::runtime_error("inner broke");
        }
        // The exception from Broken comes out of this co_await and is not caught, so it ends
        // Waiting too. The log names Waiting, the one given to StartRoutine, and not the place of
        // the throw.
        Routine Waiting() { co_await Broken(); }
    };
    auto& f = rt.GetScene().CreateObject("failer").AddComponent<Failer>();
    LogCapture log;
    f.StartRoutine(f.Waiting());
    Frames(2);
    EXPECT_TRUE(log.Contains("Exception in routine Waiting of Failer on 'failer': inner broke", LogLevel::Error));
}
