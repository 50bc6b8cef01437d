// Routing of pointer input to the topmost pointer target, and drags and
// releases to the pressed one.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Input/InputRouter.h"
#include "Engine/Input/PointerTarget.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// One log for all targets, so a test can check the order of calls across objects. It is static and
// outlives a test, which is why RouterWorld clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A square target of `half` world units around its object, listening to everything.
class Pad : public Cloneable<Pad>, public PointerTarget {
public:
    float half = 1;
    int layer = 0, order = 0;
    // When false the pad is still hit by the pointer but asks for no events.
    bool wants = true;
    std::vector<PointerEvent> events;

    // The edges count as inside, so a pad with half = 1 at x = -2 covers x from -3 to -1.
    bool HitTest(Vec2 w) const override {
        Vec3 p = Object().Position();
        return w.x >= p.x - half && w.x <= p.x + half && w.y >= p.y - half && w.y <= p.y + half;
    }
    int PointerLayer() const override { return layer; }
    int PointerOrder() const override { return order; }
    // The z of the object serves as depth; a smaller z is nearer and wins.
    float PointerDepth() const override { return Object().Position().z; }

protected:
    bool WantsPointer() const override { return wants; }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }

private:
    // The event is kept with the pad for its details, while the name goes to the shared log, which
    // can still be read after the pad has been destroyed.
    void Note(const char* what, const PointerEvent& e) {
        events.push_back(e);
        Calls().push_back(Object().Name() + " " + what);
    }
};

// A drawable target that can be made invisible.
class Panel : public Cloneable<Panel, Drawable>, public PointerTarget {
public:
    // Hit wherever the pointer is and on layer 10, so while it is visible it beats the pads, whose
    // layer is 0 unless a test raises it.
    bool HitTest(Vec2) const override { return true; }
    int PointerLayer() const override { return 10; }
    Rect WorldBounds() const override { return {-100, -100, 200, 200}; }
    void Collect(RenderList&) const override {}

protected:
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override { Calls().push_back("panel down"); }
};

struct RouterWorld {
    Runtime runtime;
    InputRouter* router = nullptr;
    RouterWorld() {
        Log::SetStderrLevel(LogLevel::Warning);
        Calls().clear();
        // The router lives in the runtime as a module and does its work inside runtime.Frame; only
        // a pointer is kept here.
        router = &runtime.AddModule<InputRouter>();
    }
    // Loads a scene with a camera, which the router needs to turn pixels into world points, and
    // then whatever the test adds. One frame runs before any input is pushed, so a test starts
    // from a scene that has already been through the loop.
    void Build(const std::function<void(Scene&)>& more) {
        runtime.GetScene().Load([&](Scene& s) {
            s.CreateObject("Camera").AddComponent<Camera>();
            more(s);
        });
        runtime.Frame(1.0f / 60);
    }
    Pad& AddPad(Scene& s, const char* name, Vec3 at, float half = 1) {
        auto& o = s.CreateObject(name);
        o.SetLocalPosition(at);
        auto& p = o.AddComponent<Pad>();
        p.half = half;
        return p;
    }
    // The view pixel of a world point (camera at the origin).
    static Vec2 Px(Vec2 world) { return {300 + world.x * 62.5f, 400 - world.y * 62.5f}; }
    // Input is only queued here; targets hear of it at the next Frame, in the order it was pushed.
    void Push(PointerPhase phase, Vec2 world, int id = 0) { Input::PushPointer(phase, Px(world), id); }
    void Frame() { runtime.Frame(1.0f / 60); }
};

} // namespace

TEST(InputRouterTest, PressGoesToTheTopmostTarget) {
    struct Case {
        const char* name;
        int layerA, orderA;
        float zA;
        int layerB, orderB;
        float zB;
        const char* expected;
    };
    // The rows go down the order of precedence: layer, then order, then depth, then age. In each
    // row A or B wins on the first value that differs, and later values may point the other way:
    // in the first, A wins by layer despite a lower order and a greater z.
    const Case cases[] = {
        {"higher layer", 1, 0, 5, 0, 9, -5, "A down"},
        {"higher order in the layer", 0, 3, 5, 0, 2, -5, "A down"},
        {"nearer in the order", 0, 0, -1, 0, 0, 0, "A down"},
        {"further in the order", 0, 0, 1, 0, 0, 0, "B down"},
        {"created last on a tie", 0, 0, 0, 0, 0, 0, "B down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouterWorld w;
        w.Build([&](Scene& s) {
            auto& a = w.AddPad(s, "A", {0, 0, c.zA});
            a.layer = c.layerA;
            a.order = c.orderA;
            auto& b = w.AddPad(s, "B", {0.5f, 0, c.zB});
            b.layer = c.layerB;
            b.order = c.orderB;
        });
        // A covers x from -1 to 1 and B from -0.5 to 1.5, so x = 0.2 lies on both and precedence
        // alone decides.
        w.Push(PointerPhase::Down, {0.2f, 0});
        w.Frame();
        EXPECT_EQ(Calls(), std::vector<std::string>{c.expected});
    }
}

TEST(InputRouterTest, DragsAndReleaseGoToThePressedTargetWhereverThePointerIs) {
    RouterWorld w;
    Pad *a = nullptr, *b = nullptr;
    w.Build([&](Scene& s) {
        a = &w.AddPad(s, "A", {-2, 0, 0});
        b = &w.AddPad(s, "B", {2, 0, 0});
    });
    w.Push(PointerPhase::Down, {-2, 0});
    w.Frame();
    // Two moves in one frame are not merged into one: each reaches A as a drag of its own.
    w.Push(PointerPhase::Move, {0, 0});
    w.Push(PointerPhase::Move, {2, 0.5f});   // now over B
    w.Frame();
    w.Push(PointerPhase::Up, {2, 0.5f});
    w.Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A down", "A drag", "A drag", "A up"}));
    EXPECT_TRUE(b->events.empty());
    ASSERT_EQ(a->events.size(), 4u);
    const PointerEvent& press = a->events[0];
    EXPECT_NEAR(press.world.x, -2, 1e-4);
    EXPECT_NEAR(press.world.y, 0, 1e-4);
    EXPECT_EQ(press.pressTarget, a);
    // The second drag goes from (0, 0) to (2, 0.5). Its deltas are measured from the move before
    // it and not from the press: 2 * 62.5 = 125 pixels to the right and 0.5 * 62.5 = 31.25 up,
    // which is negative on the screen.
    const PointerEvent& drag = a->events[2];
    EXPECT_NEAR(drag.worldDelta.x, 2, 1e-4);
    EXPECT_NEAR(drag.worldDelta.y, 0.5f, 1e-4);
    EXPECT_NEAR(drag.screenDelta.x, 125, 1e-3);
    EXPECT_NEAR(drag.screenDelta.y, -31.25f, 1e-3);
    // The release ends the press, so pointer 0 no longer holds a target.
    EXPECT_EQ(w.router->PressTarget(0), nullptr);
}

TEST(InputRouterTest, PointersAreTrackedApartAndATapIsDownThenUp) {
    RouterWorld w;
    w.Build([&](Scene& s) {
        w.AddPad(s, "A", {-2, 0, 0});
        w.AddPad(s, "B", {2, 0, 0});
    });
    // The five events are handled in a single frame. The release of pointer 2 must not end the
    // press that pointer 1 has on A, and a press and release within one frame must both arrive.
    w.Push(PointerPhase::Down, {-2, 0}, 1);
    w.Push(PointerPhase::Down, {2, 0}, 2);
    w.Push(PointerPhase::Up, {2, 0}, 2);
    w.Push(PointerPhase::Move, {-1.5f, 0}, 1);
    w.Push(PointerPhase::Up, {-1.5f, 0}, 1);
    w.Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A down", "B down", "B up", "A drag", "A up"}));
}

TEST(InputRouterTest, HiddenDisabledAndInvisibleTargetsReceiveNothing) {
    RouterWorld w;
    Pad *hidden = nullptr, *disabled = nullptr;
    Panel* panel = nullptr;
    w.Build([&](Scene& s) {
        // This pad has the largest z and so the lowest precedence. It can get the press only if
        // the hidden, the disabled and the invisible target are each passed over.
        w.AddPad(s, "below", {0, 0, 5});
        hidden = &w.AddPad(s, "hidden", {0, 0, 0});
        hidden->Object().SetActive(false);
        disabled = &w.AddPad(s, "disabled", {0, 0, 0});
        disabled->SetEnabled(false);
        panel = &s.CreateObject("panel").AddComponent<Panel>();
        panel->SetVisible(false);
    });
    w.Push(PointerPhase::Down, {0, 0});
    w.Push(PointerPhase::Up, {0, 0});
    w.Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"below down", "below up"}));

    Calls().clear();
    // With the panel visible again the same press goes to it, which shows that it was its
    // visibility that kept it out.
    panel->SetVisible(true);
    w.Push(PointerPhase::Down, {0, 0});
    w.Frame();
    EXPECT_EQ(Calls(), std::vector<std::string>{"panel down"});
}

TEST(InputRouterTest, APressedTargetThatGoesAwayGetsNoMore) {
    RouterWorld w;
    Pad* a = nullptr;
    w.Build([&](Scene& s) { a = &w.AddPad(s, "A", {0, 0, 0}); });
    w.Push(PointerPhase::Down, {0, 0});
    w.Frame();
    // The press was made while A was active, so the router has to look at the state of the target
    // at each later event and not only at the press.
    a->Object().SetActive(false);
    w.Push(PointerPhase::Move, {0.1f, 0});
    w.Push(PointerPhase::Up, {0.1f, 0});
    w.Frame();
    EXPECT_EQ(Calls(), std::vector<std::string>{"A down"});

    // Destroyed between the press and the release: nothing is called on freed memory.
    Calls().clear();
    // The pad is made active again for a new press; the earlier one was ended by its release,
    // though nobody was told.
    a->Object().SetActive(true);
    w.Push(PointerPhase::Down, {0, 0});
    w.Frame();
    // The press is still held when the pad goes. After the next frame a must not be used any more,
    // so the check reads the shared log and not the events of the pad.
    w.runtime.GetScene().Destroy(a->Object());
    w.Frame();
    w.Push(PointerPhase::Up, {0, 0});
    w.Frame();
    EXPECT_EQ(Calls(), std::vector<std::string>{"A down"});
}

TEST(InputRouterTest, ATargetThatWantsNoEventsStillStopsThePointer) {
    RouterWorld w;
    w.Build([&](Scene& s) {
        w.AddPad(s, "below", {0, 0, 5});
        // The glass is nearer than the pad below it. The press stops there and is not handed on,
        // so the log stays empty although the pad below does listen.
        w.AddPad(s, "glass", {0, 0, 0}).wants = false;
    });
    w.Push(PointerPhase::Down, {0, 0});
    w.Push(PointerPhase::Up, {0, 0});
    w.Frame();
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(InputRouter::TargetAt(w.runtime.GetScene(), {0, 0}), nullptr);
}

TEST(InputRouterTest, PressesBesideEveryTargetAndMovesWithoutAPressDoNothing) {
    RouterWorld w;
    w.Build([&](Scene& s) { w.AddPad(s, "A", {0, 0, 0}); });
    // A move and a release with no press before them are dropped even though the pointer is right
    // over A.
    w.Push(PointerPhase::Move, {0, 0});
    w.Push(PointerPhase::Up, {0, 0});
    // (3, 3) is outside the pad, which reaches 1 unit from the origin. Moving onto the pad
    // afterwards does not take over a press that began beside it.
    w.Push(PointerPhase::Down, {3, 3});
    w.Push(PointerPhase::Move, {0, 0});
    w.Push(PointerPhase::Up, {0, 0});
    w.Frame();
    EXPECT_TRUE(Calls().empty());
}

TEST(InputRouterTest, WorldPositionFollowsTheCamera) {
    RouterWorld w;
    Pad* a = nullptr;
    w.Build([&](Scene& s) { a = &w.AddPad(s, "A", {0, 10, 0}, 0.5f); });
    // The camera moves after the scene is built, so the router has to use its position at the time
    // of the event. The pixel is pushed directly because Px assumes a camera at the origin: the
    // centre (300, 400) now shows world (0, 10).
    w.runtime.GetScene().FindObject("Camera")->SetLocalPosition({0, 10, 0});
    Input::PushPointer(PointerPhase::Down, {300, 400});
    w.Frame();
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_NEAR(a->events[0].world.y, 10, 1e-4);
    EXPECT_EQ(a->events[0].screen, (Vec2{300, 400}));
}
