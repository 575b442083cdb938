#ifndef VMX_TESTS_IMPORT_JTFAKES_H
#define VMX_TESTS_IMPORT_JTFAKES_H

// A JT model source made in memory: the reader's tests and benchmark build
// models of any size without a JT file.

#include "import/jt/JtInterface.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace JtFakes
{

  //! A stream that says which model opened it.
  class FakeStream : public JtStream
  {
    DEFINE_STANDARD_RTTI_INLINE(FakeStream, JtStream)
  public:
    using JtStream::JtStream;
  };

  //! A late-loaded property whose Load copies a prepared object, as a decoder
  //! would build a new one, and records how it was called.
  class FakeLateLoaded : public JtLateLoaded
  {
    DEFINE_STANDARD_RTTI_INLINE(FakeLateLoaded, JtLateLoaded)
  public:
    explicit FakeLateLoaded(const Handle(Standard_Transient)& theData)
    : Data(theData)
    {
    }

    bool Load(const Handle(JtStream)& theStream) override;

    int64_t DataSize() const override { return Size; }

    Handle(Standard_Transient) Data; //!< what Load hands out; null: Load fails
    int64_t Size = -1;               //!< the bytes it claims to read; -1: cannot tell
    bool ToThrow = false;            //!< Load raises a Standard_Failure, as a faulty decoder might
    double BusySeconds = 0.0;        //!< processor time Load spends first, as a large level would
    bool ToRunOutOfMemory = false;   //!< Load raises std::bad_alloc, as a decoder whose allocation fails
    std::atomic<int> NbLoads{0};
    //! Threads that loaded through each stream: one each when streams are per worker.
    static std::mutex& Mutex();
    static std::vector<std::pair<const JtStream*, std::thread::id>>& Uses();
  };

  //! A model whose streams are counted.
  class FakeModel : public JtModel
  {
    DEFINE_STANDARD_RTTI_INLINE(FakeModel, JtModel)
  public:
    Handle(JtStream) OpenStream() const override;

    mutable std::atomic<int> NbStreams{0};
  };

  //! A source that hands out one model, or fails like a parser.
  class FakeSource : public JtModelSource
  {
    DEFINE_STANDARD_RTTI_INLINE(FakeSource, JtModelSource)
  public:
    explicit FakeSource(const Handle(JtModel)& theModel)
    : Model(theModel)
    {
    }

    Handle(JtModel) Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

    Handle(JtModel) Model;
    bool ToRunOutOfMemory = false; //!< Read raises std::bad_alloc, as a parser whose allocation fails
  };

  //! Sets the process-wide source for its lifetime and clears it afterwards.
  class ScopedSource
  {
  public:
    explicit ScopedSource(const Handle(JtModelSource)& theSource) { JtModelSource::SetDefault(theSource); }
    ~ScopedSource() { JtModelSource::SetDefault(Handle(JtModelSource)()); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;
  };

  //! A row of theNbTriangles triangles in the plane z = theZ, x shifted by
  //! theOffset, with +Z normals; vertices are not shared between triangles.
  Handle(JtTriStripSet) MakeStrip(int theNbTriangles, float theOffset = 0.0f, float theZ = 0.0f);

  //! A level node whose one property loads theData.
  Handle(JtShapeNode) MakeLevel(const Handle(Standard_Transient)& theData);

  //! The property of a level made by MakeLevel.
  Handle(FakeLateLoaded) PropertyOf(const Handle(JtShapeNode)& theLevel);

  //! A placeholder with one level per strip set (levels finest first).
  Handle(JtFaceTriangulation) MakeFace(const std::string& theName,
                                       const std::vector<Handle(Standard_Transient)>& theLevels,
                                       const Handle(JtMaterial)& theMaterial = Handle(JtMaterial)());

  //! A model of one root holding theNbFaces faces of theNbTriangles each (one level).
  Handle(FakeModel) MakeFlatModel(int theNbFaces, int theNbTriangles);

  //! A primitive set node whose property loads the given primitives.
  Handle(JtPrimitiveSetNode) MakePrimitives(const std::string& theName, const std::vector<int>& theTypes,
                                            const std::vector<float>& theParams1, const std::vector<float>& theParams2,
                                            const std::vector<float>& theParams3,
                                            const Handle(JtMaterial)& theMaterial = Handle(JtMaterial)());

} // namespace JtFakes

#endif
