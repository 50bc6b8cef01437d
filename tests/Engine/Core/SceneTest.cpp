// Instantiate, hierarchy, transforms and lookups.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

// Holds one member of each kind that copying treats differently: a plain value, pointers to a
// component and to an object, and an event.
class Part : public Cloneable<Part> {
public:
    int value = 0;
    Part* partner = nullptr;
    GameObject* target = nullptr;
    Event<int> OnPing;
    bool created = false;

protected:
    void OnCreate() override { created = true; }
    // Called for a copy with the map from originals to copies. A pointer into the copied tree is
    // redirected to its counterpart, and one to an object outside keeps its value. A new pointer
    // member needs its own line here, or copies would still point into the template.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(partner);
        map.Remap(target);
    }
};

class Other : public Cloneable<Other> {};

// A component that is never meant to be part of a template: it has no clone.
class SceneOnly : public Component {
public:
    bool created = false;

protected:
    void OnCreate() override { created = true; }
};

// The tolerance allows for float rounding in rotated and scaled positions.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST(SceneTest, InstantiateCopiesTheTreeAndPointsInnerReferencesIntoTheCopy) {
    Runtime rt;
    GameObject* outside = nullptr;
    rt.GetScene().Load([&](Scene& s) { outside = &s.CreateObject("outside"); });
    // The template belongs to this local variable and not to the scene, so its parts never get
    // OnCreate and scene searches do not find them.
    auto tmpl = GameObject::CreateDetached("block");
    tmpl->SetLocalPosition({1, 2, 3});
    auto& root = tmpl->AddComponent<Part>();
    auto& child = tmpl->CreateChild("child");
    auto& inner = child.AddComponent<Part>();
    root.value = 7;
    // The root refers to a part on its child, so the reference can only be redirected once the
    // child has its copy.
    root.partner = &inner;
    root.target = outside;
    inner.target = &child;
    root.OnPing.Add([](int) {}).Release();

    GameObject& copy = rt.GetScene().Instantiate(*tmpl);
    auto* cRoot = copy.GetComponent<Part>();
    auto* cInner = copy.FindChild("child")->GetComponent<Part>();
    ASSERT_NE(cRoot, nullptr);
    ASSERT_NE(cInner, nullptr);
    EXPECT_EQ(cRoot->value, 7);
    EXPECT_EQ(cRoot->partner, cInner);          // into the copy
    EXPECT_EQ(cRoot->target, outside);          // outside the tree: unchanged
    EXPECT_EQ(cInner->target, copy.FindChild("child"));
    EXPECT_TRUE(cRoot->OnPing.Empty());         // handlers are not copied
    EXPECT_TRUE(cRoot->created);
    EXPECT_FALSE(root.created);                 // the template takes part in nothing
    EXPECT_EQ(copy.LocalPosition(), (Vec3{1, 2, 3}));
    // Two are the copies on the root and the child; counting the template's parts as well would
    // give four.
    EXPECT_EQ(rt.GetScene().FindComponents<Part>().size(), 2u);
}

TEST(SceneTest, InstantiatingATemplateWithAComponentWithoutACloneSaysWhichAndAddsNothing) {
    Runtime rt;
    rt.GetScene().Load([&](Scene& s) { s.CreateObject("outside"); });
    const size_t roots = rt.GetScene().Roots().size();
    // the component without a clone on the root, and on a child after a part that has one
    for (bool onChild : {false, true}) {
        auto tmpl = GameObject::CreateDetached("sample");
        GameObject& holder = onChild ? tmpl->CreateChild("inner") : *tmpl;
        // The part that can be copied comes first, so a copy abandoned halfway would leave a Part
        // behind for the checks below to find.
        if (onChild) holder.AddComponent<Part>();
        holder.AddComponent<SceneOnly>();
        try {
            rt.GetScene().Instantiate(*tmpl);
            ADD_FAILURE() << "instantiated a component without a clone";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find("SceneOnly"), std::string::npos) << e.what();
            // The message has to name the object holding the component, which in the second round
            // is the child and not the root.
            EXPECT_NE(std::string(e.what()).find(onChild ? "'inner'" : "'sample'"), std::string::npos) << e.what();
        }
        EXPECT_EQ(rt.GetScene().Roots().size(), roots);
        EXPECT_TRUE(rt.GetScene().FindComponents<SceneOnly>().empty());
        EXPECT_TRUE(rt.GetScene().FindComponents<Part>().empty());
    }
}

TEST(SceneTest, ParentingKeepsTheWorldPositionWhenAsked) {
    Runtime rt;
    rt.GetScene().Load([](Scene&) {});
    auto& s = rt.GetScene();
    auto& parent = s.CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotation(90);
    auto& a = s.CreateObject("a");
    a.SetPosition({1, 1, 0});
    a.SetParent(&parent, true);
    ExpectNear(a.Position(), {1, 1, 0});
    // The offset from the parent is (-9, 1). Turning it back by 90 degrees gives (1, 9), and
    // dividing by the scale of 2 gives (0.5, 4.5).
    ExpectNear(a.LocalPosition(), {0.5f, 4.5f, 0});
    auto& b = s.CreateObject("b");
    b.SetLocalPosition({1, 0, 0});
    b.SetParent(&parent, false);
    // With false the local position stays (1, 0). Scaled by 2 and turned by 90 degrees it becomes
    // (0, 2), and the parent's position moves it to (10, 2).
    ExpectNear(b.Position(), {10, 2, 0});
    ExpectNear(parent.InverseTransformPoint(b.Position()), b.LocalPosition());
    EXPECT_EQ(parent.Children().size(), 2u);
    EXPECT_EQ(b.SiblingIndex(), 1);
    b.SetSiblingIndex(0);
    EXPECT_EQ(parent.Children().front(), &b);
    // The object is already a child of this parent, so the call would close a loop in the
    // hierarchy.
    EXPECT_THROW(parent.SetParent(&a), std::invalid_argument);
}

TEST(SceneTest, LookupInChildrenSkipsHiddenObjectsUnlessAsked) {
    Runtime rt;
    GameObject* root = nullptr;
    rt.GetScene().Load([&](Scene& s) {
        root = &s.CreateObject("root");
        auto& hidden = root->CreateChild("hidden");
        hidden.AddComponent<Other>();
        // Only the object is switched off; its component stays attached and can still be found on
        // request.
        hidden.SetActive(false);
        root->CreateChild("shown").CreateChild("deep").AddComponent<Other>();
    });
    EXPECT_EQ(root->GetComponentsInChildren<Other>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Other>(true).size(), 2u);
    // The hidden child was created first, so it is the first match once hidden objects count.
    // Without them the search goes on to the deeper object.
    EXPECT_EQ(root->GetComponentInChildren<Other>(true), root->FindChild("hidden")->GetComponent<Other>());
    EXPECT_EQ(root->GetComponentInChildren<Other>(), root->FindDescendant("deep")->GetComponent<Other>());
    EXPECT_NE(rt.GetScene().FindComponent<Other>(), nullptr);
    // The search upwards starts at the object itself, before its parents.
    EXPECT_EQ(root->FindDescendant("deep")->GetComponentInParent<Other>(), root->FindDescendant("deep")->GetComponent<Other>());
}
