/*
 * Pins down when the scene delivers component callbacks, and in what order, across creation,
 * frames, activation and destruction. Small test components append a line to a journal from their
 * callbacks; a test performs an action, takes the lines gathered since the last take and compares
 * them with the exact sequence expected. RunFrames drives the scene's passes, so whatever appears
 * without it was delivered inside the call itself. The remaining tests cover handles that turn
 * null, searches through the hierarchy, and tasks resumed between frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;

// Records every callback as "<object>.<callback>" into a shared journal.
class Recorder : public Platform::ComponentOf<Recorder> {
public:
    // The journal is borrowed and must outlive the component, since OnDisable and OnDestroy still
    // write to it during teardown. With null, nothing is recorded.
    explicit Recorder(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
    std::vector<std::string>* journal_;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Unfocus"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    // The owner's name is read when the callback runs, so it must still be available during
    // OnDestroy.
    void Note(const std::string& what) {
        if (journal_ != nullptr) {
            journal_->push_back(GetName() + "." + what);
        }
    }
};

class Scene : public Testing::SceneFixture {
protected:
    // A member of the derived fixture, hence destroyed before the members of its base, the scene
    // among them.
    std::vector<std::string> journal;

    // Hands over the lines and leaves the journal empty, so each expectation sees only what
    // happened since the previous call. Tests also call it just to drop setup lines.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    // The journal dies before the scene: tear down while it is still there.
    void TearDown() override {
        // Roots is read afresh on each turn because destroying a root changes the list; iterating
        // over it directly would walk a container while it shrinks.
        while (!scene.Roots().empty()) {
            Platform::DestroyImmediate(Ref<SceneObject>(scene.Roots().front()));
        }
    }
};

using Lines = std::vector<std::string>;

TEST_F(Scene, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    Ref<SceneObject> a = SceneObject::Create("A");
    // The object is active, so Awake and OnEnable run inside AddComponent; Start waits for the
    // first frame and is not repeated in the second.
    a->AddComponent<Recorder>(&journal);
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(Scene, StartRunsForEveryNewComponentBeforeAnyUpdate) {
    SceneObject::Create("A")->AddComponent<Recorder>(&journal);
    SceneObject::Create("B")->AddComponent<Recorder>(&journal);
    Take();
    RunFrames(1);
    // Each pass covers both objects before the next pass begins, so B has started by the time A
    // first updates.
    EXPECT_EQ(Take(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

// Components that declare their frame callbacks in every way a type can: the scene calls only
// the callbacks a type has, and must find them all.
class UpdatesPrivately : public Platform::ComponentOf<UpdatesPrivately> {
public:
    std::vector<std::string>* journal = nullptr;

private:
    void Update() override { journal->push_back("private Update"); }
};

class LateUpdatesInABase : public Platform::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    // The override sits in a plain Behaviour that has no ComponentOf; FromTheBase inherits it
    // through the second template argument.
    void LateUpdate() override { journal->push_back("base LateUpdate"); }
};
class FromTheBase : public Platform::ComponentOf<FromTheBase, LateUpdatesInABase> {};

class UpdatesPublicly : public Platform::ComponentOf<UpdatesPublicly> {
public:
    std::vector<std::string>* journal = nullptr;
    void Update() override { journal->push_back("public Update"); }
};
// Derived without a ComponentOf of its own.
class UpdatesInASubclass : public UpdatesPublicly {
public:
    // The inherited ComponentOf names UpdatesPublicly, which has no LateUpdate. Looking only at
    // that named type would miss this override.
    void LateUpdate() override { journal->push_back("subclass LateUpdate"); }
};

// Overrides no callback at all; it is added first to show that such a component does not disturb
// those after it.
class Quiet : public Platform::ComponentOf<Quiet> {};

TEST_F(Scene, EveryComponentTypeGetsTheFrameCallbacksItDeclares) {
    Ref<SceneObject> a = SceneObject::Create("A");
    a->AddComponent<Quiet>();
    a->AddComponent<UpdatesPrivately>()->journal = &journal;
    a->AddComponent<FromTheBase>()->journal = &journal;
    a->AddComponent<UpdatesInASubclass>()->journal = &journal;
    RunFrames(1);
    // Passes come first, then the order of adding: both Update lines precede the LateUpdate line
    // of FromTheBase, although that component was added before UpdatesInASubclass.
    EXPECT_EQ(Take(), (Lines{"private Update", "public Update", "base LateUpdate", "subclass LateUpdate"}));
    a->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Take(), Lines{}) << "an inactive object's components get none";
    a->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"private Update", "public Update", "base LateUpdate", "subclass LateUpdate"}));
}

// Makes a recorded object from one of its callbacks, once.
class Spawner : public Platform::ComponentOf<Spawner> {
public:
    std::vector<std::string>* journal = nullptr;
    std::string during;

protected:
    void Start() override { SpawnIf("Start"); }
    void Update() override { SpawnIf("Update"); }
    void LateUpdate() override { SpawnIf("LateUpdate"); }

private:
    void SpawnIf(const std::string& callback) {
        if (callback == during) {
            // Cleared before spawning so that it happens once. Otherwise an Update spawner would
            // make another object in the second frame and add its Awake and OnEnable lines. An
            // empty value matches no callback.
            during.clear();
            SceneObject::Create("New")->AddComponent<Recorder>(journal);
        }
    }
};

TEST_F(Scene, AComponentMadeDuringAPassStartsOnTheNextFrame) {
    for (const char* during : {"Start", "Update", "LateUpdate"}) {
        SCOPED_TRACE(during);
        Ref<SceneObject> maker = SceneObject::Create("Maker");
        Ref<Spawner> spawner = maker->AddComponent<Spawner>();
        // Setting the fields after AddComponent is early enough, because the spawner acts only
        // from frame callbacks.
        spawner->journal = &journal;
        spawner->during = during;
        RunFrames(1);
        // Holds even for an object made during Start, with the Update and LateUpdate passes of
        // that frame still to come: it joins neither.
        EXPECT_EQ(Take(), (Lines{"New.Awake", "New.OnEnable"}));
        RunFrames(1);
        EXPECT_EQ(Take(), (Lines{"New.Start", "New.Update", "New.LateUpdate"}));
        Platform::DestroyImmediate(maker);
        // The spawned object has to go as well, or its Update lines would mix into the next round
        // and Find could return the old one.
        Platform::DestroyImmediate(scene.Find("New"));
        Take();
    }
}

// Frees its victim at once from its update.
class Freer : public Platform::ComponentOf<Freer> {
public:
    Ref<SceneObject> victim;

protected:
    // Runs each frame, so the handle passed is empty in the first, live in the second and already
    // destroyed in the third.
    void Update() override { Platform::DestroyImmediate(victim); }
};

TEST_F(Scene, AComponentFreedMidPassGetsNoFurtherCallbacks) {
    // Created first so that its update precedes those of A and B; B's teardown lines therefore
    // come ahead of A.Update.
    Ref<Freer> freer = SceneObject::Create("K")->AddComponent<Freer>();
    SceneObject::Create("A")->AddComponent<Recorder>(&journal);
    Ref<SceneObject> b = SceneObject::Create("B");
    b->AddComponent<Recorder>(&journal);
    // Uses up the Start calls while there is no victim yet, leaving only update lines for the
    // frames that follow.
    RunFrames(1);
    Take();
    freer->victim = b;
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"B.OnDisable", "B.OnDestroy", "A.Update", "A.LateUpdate"}))
        << "freed before its turn, B misses the rest of the frame";
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate"}));
}

TEST_F(Scene, InactiveObjectWakesAtFirstActivationOnly) {
    Ref<SceneObject> parent = SceneObject::Create("P");
    parent->SetActive(false);
    // The child's own flag stays true; only the parent's keeps it inactive in the hierarchy, and
    // so AddComponent does not wake the recorder.
    Ref<SceneObject> child = SceneObject::Create("C", parent->TransformRef());
    child->AddComponent<Recorder>(&journal);
    RunFrames(2);
    EXPECT_TRUE(Take().empty()) << "nothing runs for an object inactive in the hierarchy";
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());

    // Activation reaches the child inside the call, without a frame.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.Awake", "C.OnEnable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"C.OnDisable", "C.OnEnable"})) << "Awake runs once";
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "an unchanged flag delivers nothing";
}

TEST_F(Scene, DisabledBehaviourWakesButDoesNotStartUntilEnabled) {
    Ref<SceneObject> a = SceneObject::Create("A");
    Ref<Recorder> recorder = a->AddComponent<Recorder>(&journal);
    // The recorder was already woken and enabled by AddComponent, so this delivers OnDisable,
    // which the next Take drops. Enabling again is immediate too, but Start still waits for a
    // frame.
    recorder->SetEnabled(false);
    Take();
    RunFrames(1);
    EXPECT_TRUE(Take().empty());
    recorder->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Scene, DestroyRunsAtEndOfFrameAndHandlesTestNullAfterwards) {
    Ref<SceneObject> parent = SceneObject::Create("P");
    parent->AddComponent<Recorder>(&journal);
    Ref<SceneObject> child = SceneObject::Create("C", parent->TransformRef());
    Ref<Recorder> childRecorder = child->AddComponent<Recorder>(&journal);
    RunFrames(1);
    Take();

    // Only marks the object. Callbacks and removal come at the end of the next frame, whose update
    // passes already skip it and its child.
    Platform::Destroy(parent);
    EXPECT_TRUE(parent) << "the object lives until the end of the frame";
    EXPECT_TRUE(parent->IsDestroyRequested());
    EXPECT_TRUE(Take().empty());

    RunFrames(1);
    // The parent's component is finished before the child's, and each gets OnDisable directly
    // before OnDestroy.
    EXPECT_EQ(Take(), (Lines{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}))
        << "no Update after the destroy request, OnDestroy once per component";
    // Destroying the parent empties the handles to the child and its component too. The checks use
    // the different null tests a handle offers, and access through an empty handle throws.
    EXPECT_FALSE(parent);
    EXPECT_TRUE(child.IsNull());
    EXPECT_TRUE(childRecorder == nullptr);
    EXPECT_THROW((void)parent->Name(), Platform::NullReferenceException);
    EXPECT_TRUE(scene.Roots().empty());

    Platform::Destroy(parent);  // a destroyed handle is ignored
    RunFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Scene, DestroyOfNeverWokenObjectRunsNoOnDestroy) {
    Ref<SceneObject> a = SceneObject::Create("A");
    // Deactivated before the component is added, so Awake never runs; OnDestroy is delivered only
    // to components that were woken.
    a->SetActive(false);
    a->AddComponent<Recorder>(&journal);
    Platform::Destroy(a);
    RunFrames(1);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(a.IsNull());
}

TEST_F(Scene, DestroyingAComponentKeepsItsObject) {
    Ref<SceneObject> a = SceneObject::Create("A");
    Ref<Recorder> recorder = a->AddComponent<Recorder>(&journal);
    Take();
    Platform::Destroy(recorder);
    // The request hides the component from lookup at once, although its callbacks wait for the end
    // of the frame.
    EXPECT_TRUE(a->GetComponent<Recorder>().IsNull()) << "a component marked for destruction is not found";
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(recorder.IsNull());
    EXPECT_FALSE(a.IsNull());
    // A transform cannot be removed from its object, and the refusal comes from the Destroy call
    // itself, not at the end of the frame.
    EXPECT_THROW(Platform::Destroy(a->TransformRef()), Platform::InvalidOperationException);
}

TEST_F(Scene, OneFrameRunsContinuationsBeforeUpdate) {
    Ref<SceneObject> a = SceneObject::Create("A");
    a->AddComponent<Recorder>(&journal);
    RunFrames(1);
    Take();
    // The journal is passed as a parameter because coroutine parameters are copied into the
    // coroutine's own frame. A capture would live in the temporary lambda, which is gone before
    // the task resumes.
    auto waiter = [](std::vector<std::string>* lines) -> Platform::Task<> {
        co_await Platform::NextFrame();
        lines->push_back("continuation");
    }(&journal);
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"continuation", "A.Update", "A.LateUpdate"}));
    EXPECT_TRUE(waiter.IsCompleted());
}

TEST_F(Scene, ApplicationCallbacksReachActiveWokenComponents) {
    SceneObject::Create("A")->AddComponent<Recorder>(&journal);
    Ref<SceneObject> b = SceneObject::Create("B");
    b->AddComponent<Recorder>(&journal);
    // B has been woken but is now inactive, and that alone keeps the three application callbacks
    // from it.
    b->SetActive(false);
    Take();
    scene.SendApplicationPause(true);
    scene.SendApplicationFocus(false);
    scene.SendApplicationQuit();
    EXPECT_EQ(Take(), (Lines{"A.Pause", "A.Unfocus", "A.Quit"}));
}

TEST_F(Scene, SceneTeardownDestroysEverythingOnce) {
    // Declared outside the block because the inner scene's destruction still writes to it. The
    // handle also outlives that scene, to show that it turns null.
    std::vector<std::string> lines;
    Ref<SceneObject> kept;
    {
        Platform::Scene other(scheduler);
        // Declared after the scene, so it ends first. No frame runs inside the block, hence no
        // Start line.
        Platform::Scene::Scope otherScope(other);
        kept = SceneObject::Create("X");
        kept->AddComponent<Recorder>(&lines);
    }
    EXPECT_EQ(lines, (Lines{"X.Awake", "X.OnEnable", "X.OnDisable", "X.OnDestroy"}));
    EXPECT_TRUE(kept.IsNull());
}

TEST_F(Scene, FindAndHierarchyQueries) {
    Ref<SceneObject> root = SceneObject::Create("Root");
    Ref<SceneObject> a = SceneObject::Create("A", root->TransformRef());
    Ref<SceneObject> b = SceneObject::Create("B", a->TransformRef());
    // The scene's search finds B two levels down by bare name, whereas a transform's Find needs
    // the path from itself, here A/B.
    EXPECT_TRUE(scene.Find("B") == b);
    EXPECT_TRUE(root->GetTransform().Find("A/B") == b->TransformRef());
    EXPECT_TRUE(root->GetTransform().Find("B").IsNull()) << "Find looks at direct children by name";
    a->SetActive(false);
    EXPECT_TRUE(scene.Find("B").IsNull()) << "scene search skips inactive objects";
    // The parent link is unaffected by activity: B still counts as a child of Root, two levels up.
    EXPECT_TRUE(b->GetTransform().IsChildOf(root->GetTransform()));
}

TEST_F(Scene, HandlesCompareAndHashByObject) {
    Ref<SceneObject> a = SceneObject::Create("A");
    // Reaches the object by way of its transform, giving a handle obtained separately from the
    // first.
    Ref<SceneObject> same = a->TransformRef()->SceneObjectRef();
    EXPECT_TRUE(a == same);
    EXPECT_EQ(std::hash<Ref<SceneObject>>{}(a), std::hash<Ref<SceneObject>>{}(same));
    EXPECT_NE(std::hash<Ref<SceneObject>>{}(a), 0U);
    Platform::Destroy(a);
    RunFrames(1);
    // The hash drops to 0 once the object is destroyed, so a handle kept as a key in a hashed
    // container can no longer be relied on to be found there.
    EXPECT_EQ(std::hash<Ref<SceneObject>>{}(a), 0U);
}

}  // namespace
