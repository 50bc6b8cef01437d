// The service container and the two scene services.
#include "Engine/Core/Log.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Library/Common/SceneData.h"
#include "Library/Common/StaticContainer.h"
#include "Library/Common/ThreadHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Vostrel::Mossgard::Library::Common;

namespace {

// Builds an object that carries the thread helper, the scene data and the container, then checks
// the services through the container's static accessors. The fixture loads one such object before
// each test, so the tests start with a registered container. Scene data moves on with each scene
// load, while queued actions wait for a frame, so the tests step the runtime with Load or Frame
// according to the service. Stderr logging is silenced during a test and set to Info afterwards.
void BuildContainer(Engine::Scene& s, const char* name) {
    auto& o = s.CreateObject(name);
    o.AddComponent<ThreadHelper>();
    o.AddComponent<SceneData>();
    o.AddComponent<StaticContainer>();
}

class SceneServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrLevel(Engine::LogLevel::None);
        rt.GetScene().Load([](Engine::Scene& s) { BuildContainer(s, "first"); });
    }
    void TearDown() override { Engine::Log::SetStderrLevel(Engine::LogLevel::Info); }
    Engine::Runtime rt;
};

} // namespace

TEST_F(SceneServicesTest, TheFirstContainerRegistersItsServicesAndALaterOneDestroysItself) {
    auto* first = rt.GetScene().FindObject("first");
    ASSERT_NE(StaticContainer::Instance(), nullptr);
    EXPECT_EQ(StaticContainer::ThreadHelper(), first->GetComponent<ThreadHelper>());
    EXPECT_EQ(StaticContainer::SceneData(), first->GetComponent<SceneData>());
    EXPECT_EQ(StaticContainer::DataHelper(), nullptr);   // not on this object
    EXPECT_TRUE(first->KeptAlive());

    rt.GetScene().Load([](Engine::Scene& s) { BuildContainer(s, "second"); });
    // The lookup waits for a frame, so the test does not require the second object to vanish
    // during the load itself.
    rt.Frame(1.0f / 60);
    EXPECT_EQ(rt.GetScene().FindObject("second"), nullptr);
    EXPECT_EQ(StaticContainer::ThreadHelper(), first->GetComponent<ThreadHelper>());
    EXPECT_EQ(StaticContainer::Instance()->Object().Name(), "first");
}

TEST_F(SceneServicesTest, SceneDataValuesAreReadableOnlyAfterTheNextLoad) {
    auto* data = StaticContainer::SceneData();
    data->AddString("level", "7");
    data->AddObject("thing", 42);
    EXPECT_EQ(data->GetString("level"), "");
    EXPECT_FALSE(data->GetObject("thing").has_value());
    // An empty load is enough to move the values on: what was added before it becomes readable
    // now, and the next load drops it again.
    rt.GetScene().Load([](Engine::Scene&) {});
    EXPECT_EQ(data->GetString("level"), "7");
    EXPECT_EQ(std::any_cast<int>(data->GetObject("thing")), 42);
    rt.GetScene().Load([](Engine::Scene&) {});
    EXPECT_EQ(data->GetString("level"), "");
    EXPECT_EQ(data->GetString("absent"), "");
}

TEST_F(SceneServicesTest, ActionsFromAnotherThreadRunOnTheMainThreadNextFrame) {
    auto* helper = StaticContainer::ThreadHelper();
    auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] { helper->Enqueue([&] { ranOn = std::this_thread::get_id(); ++runs; }); });
    // Joining first means the action is surely queued before the frame, and that runs and ranOn
    // are not touched by two threads at once.
    worker.join();
    EXPECT_EQ(runs, 0);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainId);
    rt.Frame(1.0f / 60);
    EXPECT_EQ(runs, 1);
}

TEST_F(SceneServicesTest, ActionsQueuedDuringTheDrainRunInTheSameDrainAndAFailingActionIsLogged) {
    auto* helper = StaticContainer::ThreadHelper();
    std::vector<int> order;
    helper->Enqueue([&] {
        order.push_back(1);
        helper->Enqueue([&] { order.push_back(2); });
    });
    rt.Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // An action runs as the first step of its routine, so its failure ends
    // that routine (logged) and the drain goes on.
    helper->Enqueue([] { throw std::runtime_error("action failed"); });
    helper->Enqueue([&] { order.push_back(3); });
    // The capture must exist before the frame, because the exception is thrown and logged during
    // the drain, not by Enqueue.
    Engine::LogCapture log;
    rt.Frame(1.0f / 60);
    EXPECT_TRUE(log.Contains("action failed", Engine::LogLevel::Error));
    EXPECT_EQ(helper->QueuedCount(), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
