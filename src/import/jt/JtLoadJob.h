#ifndef VMX_IMPORT_JTLOADJOB_H
#define VMX_IMPORT_JTLOADJOB_H

// The loading job of the JT reader context; for the reader context's files
// only.

#include "import/jt/JtReaderContext.h"

#include <Message_ProgressScope.hxx>
#include <NCollection_Array1.hxx>
#include <NCollection_Sequence.hxx>
#include <TopoDS_Face.hxx>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

//! Releases a loaded level on every path out of its conversion.
struct JtLevelRelease
{
  JtLateLoaded* Property;
  ~JtLevelRelease()
  {
    if (Property != nullptr)
    {
      Property->Release();
    }
  }
};

//! The loading job: the workers and the calling thread load the levels
//! whose indices they are handed, each thread through its own stream, and
//! make their meshes. It runs while the calling thread writes the assembly,
//! so it works on the model's placeholders, not on the faces the assembly
//! makes of them; the meshes go to the faces once both are done. Faces that
//! place one level share its load and, for one name and material, its mesh.
//! The transfer waits for the workers: the job ends with it.
struct JtReaderContext::LoadJob
{
  //! One level to load and the placeholders that place it.
  struct Item
  {
    Handle(JtLateLoaded) Property;
    std::vector<size_t> Placeholders;
  };

  //! What loading an item made, written by the one thread that loads it.
  struct Result
  {
    std::vector<Handle(MeshData_Data)> Meshes; //!< per placeholder of the item; null: none made
    MessageList Messages;
  };

  LoadJob(const JtReaderContext& theContext, int theNbWorkers);

  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;

  //! Item theIndex of the hand-out order.
  void operator()(int theWorker, int theIndex) { Run(theWorker, Order[size_t(theIndex)]); }

  //! Loads the item through the worker's stream.
  void Run(int theWorker, size_t theItem);

  //! Counts the items done on the scope; skipped when another thread is
  //! at it (it counts them all), unless theToWait.
  void ShowProgress(bool theToWait);

  //! Sends the items' messages in item order.
  void SendMessages() const;

  //! Gives each face made of a placeholder the mesh made for it.
  void UpdateFaces(const NCollection_Sequence<TopoDS_Face>& theFaces) const;

  const JtReaderContext& Context;
  //! The model's placeholders, each once, in the order the assembly meets them.
  std::vector<Handle(JtFaceTriangulation)> Placeholders;
  std::vector<Item> Items;
  //! Items [0, NbEarly) may load while the assembly is written; the rest
  //! share their property with a primitive set, which the assembly loads.
  size_t NbEarly = 0;
  //! Bytes the early items read; -1 when a property cannot tell.
  int64_t EarlyBytes = 0;
  //! The items in the order they are handed out.
  std::vector<size_t> Order;
  std::vector<Result> Results; //!< per item
  //! One per worker index, opened by the first level the worker takes;
  //! a slot is used by its worker only.
  NCollection_Array1<Handle(JtStream)> Streams;
  //! Guards the opening of streams and the scope.
  std::mutex Mutex;
  //! The calling thread's loading scope.
  Message_ProgressScope* Scope = nullptr;
  int NbShown = 0; //!< items the scope has counted, under Mutex
  std::atomic<int> NbDone{0};
  //! Set once the user broke off or memory ran out: the remaining levels are skipped.
  std::atomic<bool> IsStopped{false};
  std::atomic<bool> IsOutOfMemory{false};

private:
  //! The placeholders below the node, in the order the assembly's transfer
  //! makes their faces, and the properties of its primitive sets.
  void collect(const Handle(JtModelNode)& theNode, std::set<const JtModelNode*>& theVisited,
               std::set<const JtFaceTriangulation*>& theKnown, std::set<const JtLateLoaded*>& theSetProperties);

  //! Loads the level once and makes a mesh for each name and material of
  //! its placeholders.
  void loadItem(const Item& theItem, const Handle(JtStream)& theStream, Result& theResult) const;
};

#endif
