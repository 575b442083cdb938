#ifndef VMX_IMPORT_STLREADER_H
#define VMX_IMPORT_STLREADER_H

#include "import/mesh/CadImportMesh.h"
#include "mesh/MeshData_MergeSmoothAngle.h"

#include <cstdint>
#include <cstdio>

class MeshData_Data;
class MeshData_MergeNodesTool;

//! Reader of STL files, text and binary. Each solid of the file becomes one
//! mesh face; coincident nodes are merged while reading according to the
//! smooth-angle option "read.stl.smoothangle2", and positions are scaled
//! from "read.stl.unit" to "xstep.cascade.unit".
//!
//! StaticInit() and the data-exchange unit options must be declared before
//! a reader is made: an undeclared smooth-angle option keeps the default
//! mode ("45").
class StlReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(StlReader, CadImportMesh)
public:
  StlReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~StlReader() override;

  //! Declares "read.stl.smoothangle2" (enumeration "0", "20", "45", "60",
  //! "90", default "45") and the unit option "read.stl.unit" (default MM).
  //! Options declared already keep their values.
  static void StaticInit();

  //! The merge mode taken from the option when the reader was made.
  MeshData_MergeSmoothAngle SmoothAngleMode() const { return mySmoothAngle; }

  //! Seconds between two looks at the user break and the progress while
  //! reading text (1 s by default; 0 or less: at every facet).
  void SetUserBreakPollInterval(double theSeconds) { myPollSeconds = theSeconds; }

protected:
  bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

private:
  //! Detects the flavour of the open file and reads it.
  bool readFile(FILE* theFile, int64_t theFileSize, const TCollection_AsciiString& thePath,
                const Message_ProgressRange& theRange);

  //! Reads the facets of a text file positioned at its second line.
  bool readAscii(FILE* theFile, int64_t theFileSize, const Message_ProgressRange& theRange);

  class TextLines;
  //! What reading one text facet came to.
  enum FacetEnd
  {
    FacetEnd_Read,       //!< a facet was read (its triangle pushed or counted as skipped)
    FacetEnd_Failed,     //!< malformed; the failure has been reported
    FacetEnd_MemoryLimit //!< the memory budget is reached
  };
  //! Reads one facet after its "facet" line, up to its "endfacet".
  FacetEnd readFacet(TextLines& theLines, MeshData_MergeNodesTool& theTool, int64_t& theNbTriangles,
                     int64_t& theNbSkipped);

  //! Reads the records of a binary file positioned at byte 84. A file whose
  //! declared count disagrees with its size is damaged or no STL at all:
  //! when most of its records hold no sound triangle it is the latter and
  //! the read fails.
  bool readBinary(FILE* theFile, int64_t theFileSize, const TCollection_AsciiString& thePath, uint32_t theDeclaredCount,
                  const Message_ProgressRange& theRange);

  //! A merge tool on the current mesh with the reader's mode, scale and limit.
  opencascade::handle<MeshData_MergeNodesTool> newMergeTool(int theNbExpected) const;

  //! Binds the current mesh to a new result face when it holds nodes.
  void addCurrentMesh();

  //! Adds the header text as the "Comments" entry when it is not blank.
  void addComments(const char* theText, size_t theLength) const;

private:
  opencascade::handle<MeshData_Data> myMesh;
  MeshData_MergeSmoothAngle mySmoothAngle;
  double myPollSeconds;
};

DEFINE_STANDARD_HANDLE(StlReader, CadImportMesh)

#endif
