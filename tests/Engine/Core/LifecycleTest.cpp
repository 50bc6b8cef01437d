// The order of the lifecycle steps, shown/hidden objects, destruction and error handling.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Cloneable<Recorder> {
public:
    explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}
    std::string tag;
    int updates = 0;
    bool throwInUpdate = false;

protected:
    void OnCreate() override { g_calls.push_back(tag + ".create"); }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override {
        ++updates;
        g_calls.push_back(tag + ".update");
        if (throwInUpdate) throw std::runtime_error("broken " + tag);
    }
    void OnLateUpdate() override { g_calls.push_back(tag + ".late"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
    void OnApplicationFocus(bool f) override { g_calls.push_back(tag + (f ? ".focus" : ".blur")); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        Log::SetStderrLevel(LogLevel::None);
    }
    void TearDown() override { Log::SetStderrLevel(LogLevel::Info); }
    Runtime rt;
};

} // namespace

TEST_F(LifecycleTest, EveryCreationStepOfTheSceneRunsBeforeAnyStart) {
    rt.GetScene().Load([](Scene& s) {
        s.CreateObject("a").AddComponent<Recorder>("a");
        s.CreateObject("b").AddComponent<Recorder>("b");
    });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
    g_calls.clear();
    rt.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, HiddenObjectsWaitUntilShownAndThenGetEveryStep) {
    GameObject* hidden = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        hidden = &s.CreateObject("parent");
        hidden->CreateChild("child").AddComponent<Recorder>("c");
        hidden->SetActive(false);
    });
    rt.Frame(1.0f / 60);
    EXPECT_TRUE(g_calls.empty());
    hidden->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    rt.Frame(1.0f / 60);
    hidden->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable", "c.start", "c.update", "c.late", "c.disable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject* obj = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        obj = &s.CreateObject("o");
        obj->AddComponent<Recorder>("o");
        obj->CreateChild("kid").AddComponent<Recorder>("k");
    });
    rt.Frame(1.0f / 60);
    g_calls.clear();
    rt.GetScene().Destroy(*obj);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(rt.GetScene().FindComponent<Recorder>(), nullptr);   // already out of lookups
    rt.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o.disable", "o.destroy", "k.disable", "k.destroy"}));
    EXPECT_TRUE(rt.GetScene().Roots().empty());
}

TEST_F(LifecycleTest, AnExceptionInOneUpdateIsLoggedAndTheOthersStillRun) {
    Recorder* bad = nullptr;
    Recorder* good = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        bad = &s.CreateObject("bad").AddComponent<Recorder>("bad");
        good = &s.CreateObject("good").AddComponent<Recorder>("good");
    });
    bad->throwInUpdate = true;
    LogCapture log;
    rt.Frame(1.0f / 60);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(good->updates, 2);
    EXPECT_EQ(bad->updates, 2);
    EXPECT_EQ(log.Count("broken bad", LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Exception in update of Recorder on 'bad'", LogLevel::Error));
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesOnly) {
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        auto& o = s.CreateObject("o");
        a = &o.AddComponent<Recorder>("a");
        b = &o.AddComponent<Recorder>("b");
    });
    rt.Frame(1.0f / 60);
    a->SetEnabled(false);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 2);
    EXPECT_FALSE(a->IsActiveAndEnabled());
}

TEST_F(LifecycleTest, FocusReachesActiveComponentsAtTheNextFrame) {
    rt.GetScene().Load([](Scene& s) { s.CreateObject("a").AddComponent<Recorder>("a"); });
    g_calls.clear();
    rt.SetFocus(false);
    EXPECT_TRUE(g_calls.empty());
    rt.Frame(1.0f / 60);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front(), "a.blur");
}

TEST_F(LifecycleTest, KeptAliveObjectsSurviveASceneLoadAndTheLoadedEventIsRaised) {
    int loaded = 0;
    rt.GetScene().SceneLoaded.Add([&](Scene&) { ++loaded; }).Release();
    rt.GetScene().Load([](Scene& s) {
        auto& keep = s.CreateObject("keep");
        keep.AddComponent<Recorder>("keep");
        s.KeepAlive(keep);
        s.CreateObject("drop").AddComponent<Recorder>("drop");
    });
    g_calls.clear();
    rt.GetScene().Load([](Scene& s) { s.CreateObject("new").AddComponent<Recorder>("new"); });
    EXPECT_EQ(loaded, 2);
    EXPECT_NE(rt.GetScene().FindObject("keep"), nullptr);
    EXPECT_EQ(rt.GetScene().FindObject("drop"), nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"drop.disable", "drop.destroy", "new.create", "new.enable"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTime) {
    struct Stepper : Cloneable<Stepper> {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    Stepper* s = nullptr;
    rt.GetScene().Load([&](Scene& sc) { s = &sc.CreateObject("s").AddComponent<Stepper>(); });
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(s->steps, 50);   // one second of 0.02 s steps
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(s->steps, 50);
    Time::SetTimeScale(1);
    rt.Frame(0.5f);   // a long frame catches up with at most eight steps
    EXPECT_EQ(s->steps, 58);
}
