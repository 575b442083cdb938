#ifndef VMX_IMPORT_JTMODELREADER_H
#define VMX_IMPORT_JTMODELREADER_H

// Our own JT 8 file reader behind the JT interface: the container and the
// logical scene graph are read at once into a JtModel; the meshes of its
// shapes are read late, segment by segment, through one stream per worker.

#include "import/jt/JtFile.h"
#include "import/jt/JtInterface.h"
#include "import/jt/JtSceneGraph.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

//! One open handle on a JT file; every reader of a model has its own. Over
//! the bytes of a file read whole, it reads from them.
class JtFileStream : public JtStream
{
  DEFINE_STANDARD_RTTIEXT(JtFileStream, JtStream)
public:
  explicit JtFileStream(const TCollection_AsciiString& theFileName);
  JtFileStream(const TCollection_AsciiString& theFileName, const std::shared_ptr<const std::vector<uint8_t>>& theBytes);
  ~JtFileStream() override;

  bool IsOpen() const { return myFile != nullptr || myBytes != nullptr; }

  //! The whole segment of the entry, header included; false when it does
  //! not lie inside the file or cannot be read.
  bool ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError);

  //! The same without a copy when the file was read whole: theSegment then
  //! points into its bytes, otherwise at theBuffer.
  bool SegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBuffer, const uint8_t*& theSegment,
                    std::string& theError);

private:
  FILE* myFile = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> myBytes;
  uint64_t myFileSize = 0;
};

DEFINE_STANDARD_HANDLE(JtFileStream, JtStream)

//! A shape's level of detail, stored in its own segment and decoded on Load.
class JtLodSegment : public JtLateLoaded
{
  DEFINE_STANDARD_RTTIEXT(JtLodSegment, JtLateLoaded)
public:
  //! theEntry null: the segment named by the scene graph is not in the file.
  JtLodSegment(const JtGuid& theSegmentId, const JtTocEntry* theEntry, bool theIsBigEndian, int theMajorVersion);

  bool Load(const Handle(JtStream)& theStream) override;

  int64_t DataSize() const override { return myHasEntry ? int64_t(myEntry.Length) : 0; }

  const JtGuid& SegmentId() const { return mySegmentId; }
  bool HasEntry() const { return myHasEntry; }

private:
  JtGuid mySegmentId;
  JtTocEntry myEntry;
  bool myHasEntry;
  bool myIsBigEndian;
  int myMajorVersion;
};

DEFINE_STANDARD_HANDLE(JtLodSegment, JtLateLoaded)

//! A model read from a JT file; its streams reopen the file.
class JtFileModel : public JtModel
{
  DEFINE_STANDARD_RTTIEXT(JtFileModel, JtModel)
public:
  explicit JtFileModel(const TCollection_AsciiString& thePath)
  : myPath(thePath)
  {
  }

  Handle(JtStream) OpenStream() const override;

  //! The whole file when it was read at once: its streams read from it.
  void SetBytes(const std::shared_ptr<const std::vector<uint8_t>>& theBytes) { myBytes = theBytes; }

  //! Messages of the building of the tree (warnings), in order.
  std::vector<std::string> Warnings;
  //! What damage to the file cost, for the damaged-file warning ("File '…'
  //! is damaged: …" follows with each).
  std::vector<std::string> Damage;

private:
  TCollection_AsciiString myPath;
  std::shared_ptr<const std::vector<uint8_t>> myBytes;
};

DEFINE_STANDARD_HANDLE(JtFileModel, JtModel)

//! The JT file reader registered for the process.
class JtModelReader : public JtModelSource
{
  DEFINE_STANDARD_RTTIEXT(JtModelReader, JtModelSource)
public:
  //! Reads the header, the table of contents and the scene graph and builds
  //! the model; null after a fail message naming the file and the fault.
  Handle(JtModel) Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

  //! Refuses a file whose scene graph places more than the budget holds
  //! (JtSceneGraph::PlacedTotals), before the model is built.
  Handle(JtModel) ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                             const Message_ProgressRange& theRange) override;

  //! The same without messages: theError tells what is wrong. A negative
  //! budget (bytes) means no limit.
  static Handle(JtFileModel) ReadModel(const std::string& thePath, std::string& theError, int64_t theMemoryBudget = -1);

  //! Builds the model of a parsed scene graph.
  static Handle(JtFileModel) BuildModel(const TCollection_AsciiString& thePath, const JtSceneGraph& theGraph,
                                        const JtFile& theFile, std::string& theError);

  //! The name shown for a node: its "Name::" property, else its JT_PROP_NAME
  //! without the ";revision;number:" tail.
  static std::string NodeName(const JtSceneGraph& theGraph, int32_t theNodeId);

  //! The unit of a JT_PROP_MEASUREMENT_UNITS value (any letter case);
  //! undefined for a unit without an option code (yards) or an unknown text.
  static LengthUnit UnitOf(const std::string& theText);

  //! The row-vector matrix of a JT transform as a placement; false (and
  //! identity) when it is degenerate or not finite.
  static bool ToTrsf(const std::array<double, 16>& theMatrix, gp_Trsf& theTrsf);
};

DEFINE_STANDARD_HANDLE(JtModelReader, JtModelSource)

#endif
