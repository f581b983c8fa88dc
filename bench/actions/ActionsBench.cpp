// Cost of stepping running actions once per frame. Goal: 1,000 running actions step in under 50 µs.
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

// `count` actions spread over nodes of ten: a mix of what the game runs (repeating ticks, fades, moves).
static void BM_StepRunningActions(benchmark::State& state) {
    // The value comes from Arg in the registration below, so 1000 gives 100 nodes with 334 delays,
    // 333 fades and 333 moves.
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(1920, 1080);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* node = nullptr;
    for (int i = 0; i < count; ++i) {
        // True at i = 0, so node is set before its first use.
        if (i % 10 == 0) {
            node = Node::create();
            scene->addChild(node);
        }
        switch (i % 3) {
        case 0:
            node->runAction(
                RepeatForever::create(Sequence::create({DelayTime::create(1.0f), CallFunc::create([] {})})));
            break;
        case 1:
            node->runAction(
                RepeatForever::create(Sequence::create({FadeOut::create(0.5f), FadeIn::create(0.5f)})));
            break;
        default:
            // The two moves cancel out, so a node ends each 0.8 s round where it began.
            node->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.4f, {10, 0}), MoveBy::create(0.4f, {-10, 0})})));
            break;
        }
    }
    // Empties the pool once before timing starts, keeping that work out of the measured loop.
    AutoreleasePool::current().clear();
    ActionManager* actions = director->getActionManager();
    // One iteration is one frame's step.
    for (auto _ : state)
        actions->update(kFrameSeconds);
    // Read after the loop: a figure below the requested count would mean that actions ended and
    // the timing covers fewer.
    state.counters["actions"] = static_cast<double>(actions->getNumberOfRunningActions());
    // The library may call this function several times, so each call must leave no director
    // behind.
    Director::destroyInstance();
}
BENCHMARK(BM_StepRunningActions)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
