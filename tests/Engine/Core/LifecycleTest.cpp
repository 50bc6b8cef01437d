// The order of the lifecycle steps, shown/hidden objects, destruction and error handling.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Recorders append "tag.step" here, so one list shows the order of steps across several
// components. It outlives each test, which is why the fixture clears it first and tests clear it
// again before the part they compare.
std::vector<std::string> g_calls;

// A component that writes its lifecycle steps to g_calls under its tag. Two instances with
// different tags can be told apart in the list even when they sit on the same object.
class Recorder : public Cloneable<Recorder> {
public:
    // The parameters hide the members of the same name, so each std::move takes from the by-value
    // parameter and leaves the member holding the text.
    explicit Recorder(std::string tag = "r", std::string addsOnCreate = "")
        : tag(std::move(tag)), addsOnCreate(std::move(addsOnCreate)) {}
    std::string tag;
    std::string addsOnCreate;   // the tag of a recorder this one adds to its object when created
    // Counted before the throw in OnUpdate, so a failing update is included.
    int updates = 0;
    bool throwInUpdate = false;
    using Component::SetResting;

protected:
    void OnCreate() override {
        g_calls.push_back(tag + ".create");
        // The own ".create" entry is written before this call, so the steps of the added recorder
        // appear after it, nested inside this creation step. The added one gets no addsOnCreate of
        // its own, which ends the chain after one level.
        if (!addsOnCreate.empty()) Object().AddComponent<Recorder>(addsOnCreate);
    }
    void OnEnable() override { g_calls.push_back(tag + ".enable"); }
    void OnStart() override { g_calls.push_back(tag + ".start"); }
    void OnUpdate() override {
        ++updates;
        g_calls.push_back(tag + ".update");
        // Thrown after the count and the entry, so tests can see that the update was reached even
        // though it failed.
        if (throwInUpdate) throw std::runtime_error("broken " + tag);
    }
    void OnLateUpdate() override { g_calls.push_back(tag + ".late"); }
    void OnDisable() override { g_calls.push_back(tag + ".disable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".destroy"); }
    void OnApplicationFocus(bool f) override { g_calls.push_back(tag + (f ? ".focus" : ".blur")); }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own Runtime and an
// empty scene. The log level and g_calls are shared by the whole process and have to be set and
// restored by hand.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Some tests provoke errors on purpose; this keeps them off the test output, while
        // LogCapture can still be asked about them.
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
    // No frame has run yet: creation and enabling are complete when Load returns. Both creations
    // come before the first enable, so an OnEnable may rely on the other objects of the load
    // having been created.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
    g_calls.clear();
    rt.Frame(1.0f / 60);
    // Each step runs for all components before the next step begins: both starts, then both
    // updates, then both late updates.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, HiddenObjectsWaitUntilShownAndThenGetEveryStep) {
    GameObject* hidden = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        hidden = &s.CreateObject("parent");
        hidden->CreateChild("child").AddComponent<Recorder>("c");
        // Hidden inside the load callback, before the load runs any creation step. The recorder
        // sits on the child, so this also checks that a hidden parent holds back what is below it.
        hidden->SetActive(false);
    });
    rt.Frame(1.0f / 60);
    EXPECT_TRUE(g_calls.empty());
    hidden->SetActive(true);
    // Both steps run inside SetActive itself, without waiting for a frame; start is left to the
    // next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
    rt.Frame(1.0f / 60);
    hidden->SetActive(false);
    // The list was not cleared since the load, so it covers the component's whole life so far: one
    // create, one start, and a disable that arrives as soon as the parent is hidden.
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
    // obj may be used up to the end of the next frame only; after that the object is gone and the
    // pointer dangles.
    rt.GetScene().Destroy(*obj);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(rt.GetScene().FindComponent<Recorder>(), nullptr);   // already out of lookups
    rt.Frame(1.0f / 60);
    // Teardown goes component by component, parent first: "o" gets disable and destroy before "k"
    // gets its disable. This differs from creation, where a step finishes for the whole tree
    // before the next begins.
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
    // Set after the load, so creation and enabling pass normally and the failure is confined to
    // OnUpdate.
    bad->throwInUpdate = true;
    LogCapture log;
    rt.Frame(1.0f / 60);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(good->updates, 2);
    // Two updates in two frames: a component that threw is neither disabled nor dropped, but
    // called again in the next frame.
    EXPECT_EQ(bad->updates, 2);
    // One error for each of the two failing frames, so repeated messages are not merged.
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
    // Both recorders share one object, so hiding the object would stop both; SetEnabled touches
    // just this component. "a" keeps the one update of the first frame while "b" goes on to two.
    a->SetEnabled(false);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 2);
    EXPECT_FALSE(a->IsActiveAndEnabled());
}

TEST_F(LifecycleTest, FocusReachesActiveComponentsAtTheNextFrame) {
    rt.GetScene().Load([](Scene& s) { s.CreateObject("a").AddComponent<Recorder>("a"); });
    // Removes the create and enable entries of the load, so that the check after SetFocus sees
    // only what the focus change itself causes.
    g_calls.clear();
    rt.SetFocus(false);
    EXPECT_TRUE(g_calls.empty());
    rt.Frame(1.0f / 60);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(g_calls.empty());
    // The focus message is the first entry of the frame, ahead of the component's own start and
    // update.
    EXPECT_EQ(g_calls.front(), "a.blur");
}

TEST_F(LifecycleTest, KeptAliveObjectsSurviveASceneLoadAndTheLoadedEventIsRaised) {
    int loaded = 0;
    // Add's result is a temporary that ends with this statement. The count of 2 below needs the
    // handler to stay subscribed through both loads, hence the Release call.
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
    // The old scene's "drop" is fully torn down before "new" is created. "keep" has no entry at
    // all: surviving a load neither disables it nor creates it again.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"drop.disable", "drop.destroy", "new.create", "new.enable"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTime) {
    struct Stepper : Cloneable<Stepper> {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    Stepper* s = nullptr;
    rt.GetScene().Load([&](Scene& sc) { s = &sc.CreateObject("s").AddComponent<Stepper>(); });
    // 60 frames of 1/60 s make one second of game time, and 1 / 0.02 gives the 50 steps expected
    // below. Frames and steps do not line up, so some frames run no step.
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(s->steps, 50);   // one second of 0.02 s steps
    // At scale 0 game time stands still, so another 60 frames add nothing to the 50 steps.
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60);
    EXPECT_EQ(s->steps, 50);
    Time::SetTimeScale(1);
    rt.Frame(0.5f);   // a long frame catches up with at most eight steps
    // Half a second would be 0.5 / 0.02 = 25 steps; the limit cuts that to 8, and 50 + 8 = 58.
    EXPECT_EQ(s->steps, 58);
}

namespace {

// The tree every path brings to life: "a" (which adds "n" to its own object
// from its creation step) with a shown child "b" and a hidden child "h".
void BuildTree(GameObject& root) {
    // "n" is not added here but by the OnCreate of "a", so it is missing until the tree comes to
    // life.
    root.AddComponent<Recorder>("a", "n");
    root.CreateChild("b").AddComponent<Recorder>("b");
    auto& hidden = root.CreateChild("h");
    hidden.AddComponent<Recorder>("h");
    hidden.SetActive(false);
}

// One way of getting a tree into a running scene, with the entries expected in g_calls. The sample
// is a detached tree that the instantiating paths copy; the other paths ignore it.
struct LifePath {
    const char* name;
    // Brings the tree to life in a loaded runtime; returns the tree's root.
    std::function<GameObject&(Runtime&, const GameObject& sample)> bring;
    std::vector<std::string> broughtToLife;   // the steps the path runs
    std::vector<std::string> firstFrame;      // the steps of the next frame
};

} // namespace

TEST(LifecyclePathsTest, EveryPathBringsNewComponentsToLifeInTheSameOrder) {
    // "n" is created and enabled inside the creation step of "a", so its enable comes before
    // "b.create". The components built in advance follow the usual rule: "a" and "b" are both
    // created before either is enabled. "h" is absent because its object is hidden.
    const std::vector<std::string> tree{"a.create", "n.create", "n.enable", "b.create", "a.enable", "b.enable"};
    // Starts in creation order; updates in the order the components joined the scene.
    const std::vector<std::string> frame{"a.start", "n.start", "b.start", "a.update", "b.update", "n.update",
                                         "a.late",  "b.late",  "n.late"};
    // The first three paths bring in the full tree and must give identical lists. The last one
    // makes a single object, without "b" and "h", so it has shorter lists of its own.
    const LifePath paths[] = {
        {"built by a load",
         [](Runtime& rt, const GameObject&) -> GameObject& {
             GameObject* root = nullptr;
             // root is assigned before BuildTree runs and points into the scene, so it can still
             // be returned after the load callback has ended.
             rt.GetScene().Load([&](Scene& s) { BuildTree(*(root = &s.CreateObject("root"))); });
             return *root;
         },
         tree, frame},
        {"instantiated as a root",
         [](Runtime& rt, const GameObject& sample) -> GameObject& { return rt.GetScene().Instantiate(sample); },
         tree, frame},
        {"instantiated under a live parent",
         [](Runtime& rt, const GameObject& sample) -> GameObject& {
             return rt.GetScene().Instantiate(sample, rt.GetScene().FindObject("host"));
         },
         tree, frame},
        {"added to a live object",
         [](Runtime& rt, const GameObject&) -> GameObject& {
             // There is no load callback around this path: the object is already live, so the
             // steps of "a" run during AddComponent.
             auto& root = rt.GetScene().CreateObject("root");
             root.AddComponent<Recorder>("a", "n");
             return root;
         },
         {"a.create", "n.create", "n.enable", "a.enable"},
         {"a.start", "n.start", "a.update", "n.update", "a.late", "n.late"}},
    };
    // This is a plain TEST without the fixture, so it silences the log itself and restores the
    // level at the end.
    Log::SetStderrLevel(LogLevel::None);
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        // A new runtime for each path keeps the objects of one path out of the frame lists of the
        // next.
        Runtime rt;
        auto sample = GameObject::CreateDetached("root");
        BuildTree(*sample);
        // Gives the path that instantiates under a parent its "host". It carries no component, so
        // it adds nothing to the lists of any path.
        rt.GetScene().Load([](Scene& s) { s.CreateObject("host"); });
        // Cleared after the sample and the host are in place, so that the list holds only what the
        // path itself causes.
        g_calls.clear();
        GameObject& root = path.bring(rt, *sample);
        EXPECT_EQ(g_calls, path.broughtToLife);
        g_calls.clear();
        rt.Frame(1.0f / 60);
        EXPECT_EQ(g_calls, path.firstFrame);
        // The hidden child's component waits until it is shown, whatever the path.
        if (auto* hidden = root.FindChild("h")) {
            g_calls.clear();
            hidden->SetActive(true);
            EXPECT_EQ(g_calls, (std::vector<std::string>{"h.create", "h.enable"}));
        }
    }
    Log::SetStderrLevel(LogLevel::Info);
}

TEST_F(LifecycleTest, ARestingComponentGetsNoFrameStepsAndComesBackInCreationOrder) {
    Recorder* a = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        a = &s.CreateObject("a").AddComponent<Recorder>("a");
        s.CreateObject("b").AddComponent<Recorder>("b");
    });
    // Gets the starts out of the way, so that the later lists hold frame steps only.
    rt.Frame(1.0f / 60);
    a->SetResting(true);
    g_calls.clear();
    rt.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.update", "b.late"}));
    // A resting component is taken off the update list rather than skipped while the list is
    // walked.
    EXPECT_EQ(rt.GetScene().UpdateCount(), 1u);
    a->SetResting(false);
    g_calls.clear();
    rt.Frame(1.0f / 60);
    // "a" is back ahead of "b" instead of at the end of the list, and it is not started a second
    // time.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, HiddenAndDisabledComponentsLeaveTheFrameStepsAndComeBackInCreationOrder) {
    Recorder* a = nullptr;
    Recorder* b = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        a = &s.CreateObject("a").AddComponent<Recorder>("a");
        b = &s.CreateObject("b").AddComponent<Recorder>("b");
        s.CreateObject("c").AddComponent<Recorder>("c");
    });
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.GetScene().UpdateCount(), 3u);
    // Two different ways out of the frame steps: "a" loses its object's visibility, "b" is
    // disabled itself. The counts fall from 3 to 1 at once, before another frame runs.
    a->Object().SetActive(false);
    b->SetEnabled(false);
    EXPECT_EQ(rt.GetScene().UpdateCount(), 1u);
    EXPECT_EQ(rt.GetScene().LateUpdateCount(), 1u);
    g_calls.clear();
    rt.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.update", "c.late"}));
    // Brought back in the reverse order, "b" before "a", so the final list shows that creation
    // order decides and not the order of return.
    b->SetEnabled(true);
    a->Object().SetActive(true);
    EXPECT_EQ(rt.GetScene().UpdateCount(), 3u);
    g_calls.clear();
    rt.Frame(1.0f / 60);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}));
}

TEST_F(LifecycleTest, ComponentsWakenByAnEarlierUpdateAreCalledInTheSameFrameOnlyWhenTheyComeLater) {
    struct Waker : Cloneable<Waker> {
        // Empty during the first frame, so that frame wakes nobody; the test fills it once both
        // recorders rest.
        std::vector<Recorder*> wake;
        void OnUpdate() override {
            g_calls.push_back("w.update");
            for (auto* r : wake) r->SetResting(false);
        }
    };
    Recorder* before = nullptr;
    Recorder* after = nullptr;
    Waker* waker = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        before = &s.CreateObject("before").AddComponent<Recorder>("before");
        // Created between the two recorders, which gives it one neighbour whose turn comes earlier
        // and one whose turn comes later.
        waker = &s.CreateObject("w").AddComponent<Waker>();
        after = &s.CreateObject("after").AddComponent<Recorder>("after");
    });
    rt.Frame(1.0f / 60);
    before->SetResting(true);
    after->SetResting(true);
    waker->wake = {before, after};
    g_calls.clear();
    rt.Frame(1.0f / 60);
    // As if they had never rested: "before"'s place has passed, "after"'s has not.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w.update", "after.update", "before.late", "after.late"}));
}

TEST_F(LifecycleTest, ClassesWithoutFrameStepsCostTheFrameNothingAfterTheirFirst) {
    struct Plain : Cloneable<Plain> {};
    struct Late : Cloneable<Late> {
        int lates = 0;
        void OnLateUpdate() override { ++lates; }
    };
    Late* late = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        for (int i = 0; i < 3; ++i) s.CreateObject("p").AddComponent<Plain>();
        late = &s.CreateObject("l").AddComponent<Late>();
    });
    // Three Plain and one Late: each starts on the update list, though neither class overrides
    // OnUpdate.
    EXPECT_EQ(rt.GetScene().UpdateCount(), 4u);   // not known yet
    rt.Frame(1.0f / 60);
    // One frame is about 0.017 s, less than a 0.02 s step; two make about 0.033 s. Until a step
    // has run, the physics list cannot be expected to be empty.
    rt.Frame(1.0f / 60);   // the second frame has the first physics step
    EXPECT_EQ(rt.GetScene().UpdateCount(), 0u);
    EXPECT_EQ(rt.GetScene().LateUpdateCount(), 1u);
    EXPECT_EQ(rt.GetScene().PhysicsStepCount(), 0u);
    // A new one of a known class never joins the lists.
    rt.GetScene().CreateObject("p").AddComponent<Plain>();
    EXPECT_EQ(rt.GetScene().UpdateCount(), 0u);
    rt.Frame(1.0f / 60);
    // One late update for each of the three frames, so leaving the other lists did not cost Late
    // its own step.
    EXPECT_EQ(late->lates, 3);
}

TEST_F(LifecycleTest, TypeLookupsFollowComponentsAsTheyComeAndGo) {
    struct Marker : Cloneable<Marker> {};
    GameObject* first = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        first = &s.CreateObject("first");
        first->AddComponent<Marker>();
    });
    // Objects are compared by address, since two markers would otherwise look alike. "second" and
    // "third" are added after this lookup, so they show that an existing index is kept up to date.
    EXPECT_EQ(&rt.GetScene().FindComponent<Marker>()->Object(), first);   // indexes the scene
    auto& second = rt.GetScene().CreateObject("second");
    second.AddComponent<Marker>();
    auto sample = GameObject::CreateDetached("third");
    sample->AddComponent<Marker>();
    auto& third = rt.GetScene().Instantiate(*sample);
    // Three and not four: the marker of the detached sample belongs to no scene, only its copy
    // does.
    EXPECT_EQ(rt.GetScene().FindComponents<Marker>().size(), 3u);
    rt.GetScene().Destroy(*first);
    EXPECT_EQ(&rt.GetScene().FindComponent<Marker>()->Object(), &second);   // at once, before the frame ends
    rt.Frame(1.0f / 60);
    auto markers = rt.GetScene().FindComponents<Marker>();
    // markers[1] is read next, so a wrong size must end the test here.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(&markers[1]->Object(), &third);
    // A lookup by the base type has to find every component of the scene, which ties its result to
    // the scene's own count.
    EXPECT_EQ(rt.GetScene().FindComponentsWith<Component>().size(), rt.GetScene().ComponentCount());
}
