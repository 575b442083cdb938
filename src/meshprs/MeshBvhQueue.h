#pragma once

#include <Standard_Handle.hxx>
#include <Standard_Transient.hxx>

// A picking set whose hierarchy can be built later, by the queue's worker or
// when the mesh is about to be edited.
class MeshBvhDeferrable
{
public:
  virtual ~MeshBvhDeferrable() = default;

  // Builds the hierarchy unless it is built; waits while another thread builds
  // it. Never throws: a set whose hierarchy cannot be built (memory ran out)
  // keeps picking by testing every primitive.
  virtual void BuildBvhNow() = 0;
};

// Where the picking hierarchies of big meshes wait for the model to be drawn.
//
// OCCT builds a big set's hierarchy when the set is loaded into the selector,
// which happens on the import task before the model's first frame: seconds of
// CPU for millions of triangles that only picking needs. While deferring is on,
// such sets queue here instead; a released queue builds them one at a time on a
// worker thread (each build spread over OCCT's threads, so that it ends soon
// after the first frame). A pick that comes first tests every polygon of the
// set instead (MeshPrimitiveSet), so picking never waits for a hierarchy.
//
// Off by default: without a display loop to release it (tests, tools) the
// sets build at load time as before. Thread-safe.
namespace MeshBvhQueue
{
  // Sets with fewer primitives build at once: their hierarchy costs little.
  constexpr int THE_MIN_DEFERRED = 100000;

  void SetDeferring(bool theToDefer);
  bool IsDeferring();

  // Queues a set (kept alive while queued). theSet must also be theDeferrable.
  // False when it could not be queued (memory ran out): build it now instead.
  bool Defer(const opencascade::handle<Standard_Transient>& theSet, MeshBvhDeferrable* theDeferrable);

  // Lets the worker build everything queued so far (a frame reached the screen).
  // Never throws: called from the render loop's signals. When the worker
  // cannot be started the sets stay queued, picked without a hierarchy.
  void Release();

  // Sets queued and not yet finished by the worker.
  int NbPending();

  // Waits until the worker has finished every released set.
  void WaitReleased();

  // Releases and waits: every queued set is built (on the calling thread when
  // no worker can be started). Before a mesh is edited in place, which the
  // worker must not read meanwhile.
  void Settle();

  // Test hook: the next theCount hierarchy builds of big sets (MeshBvhBuilder)
  // fail as if memory had run out; 0 ends it.
  void FailNextBuilds(int theCount);

  // Consumes one failure of the hook; false when none is pending.
  bool TakeBuildFailure();
}
