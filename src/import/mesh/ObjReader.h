#ifndef VMX_IMPORT_OBJREADER_H
#define VMX_IMPORT_OBJREADER_H

#include "import/mesh/CadImportMesh.h"

class BufferedFileReader;
class ObjReaderContext;
class ReadProgress;

//! Reader of Wavefront OBJ text files with the materials of their MTL files.
//! Each run of faces sharing a group and a material becomes one mesh face;
//! the faces of one file form one result shape (a face, or a compound of
//! group entries). Positions are scaled by the unit option "read.obj.unit"
//! and, with "read.obj.cs0" = 1, turned from a Y-up into a Z-up system.
class ObjReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(ObjReader, CadImportMesh)
public:
  ObjReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~ObjReader() override;

  //! Declares the options "read.obj.unit" (default MM) and "read.obj.cs0"
  //! (0 "posYfwd_posZup", 1 "negZfwd_posYup"; default 0), unless declared.
  static void StaticInit();

  //! Coordinate-system code taken from "read.obj.cs0": 0 or 1.
  int CoordinateSystemCode() const { return myCsCode; }

  //! Seconds between two polls of the progress indicator and its user break
  //! (1 by default); tests shorten it.
  void SetPollInterval(double theSeconds) { myPollInterval = theSeconds; }

protected:
  bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

private:
  //! Why the line loop stopped.
  enum LinesEnd
  {
    LinesEnd_File,        //!< the end of the file
    LinesEnd_MemoryLimit, //!< the memory budget (what was read is kept)
    LinesEnd_Break        //!< the user's break (nothing is kept)
  };
  struct LeadingComments;

  //! False, after a message, when the file is missing or empty.
  static bool checkOpened(const BufferedFileReader& theFile, const TCollection_AsciiString& thePath);
  //! Reads every line into theCtx; theIsCutShort tells whether the last
  //! data line has no line end.
  LinesEnd readLines(BufferedFileReader& theFile, ObjReaderContext& theCtx, ReadProgress& theProgress,
                     bool& theIsCutShort);
  //! One statement line; false when it is not one this reader uses.
  static bool readDataLine(const char* theLine, ObjReaderContext& theCtx);
  //! Closes the leading comment block, keeping its text as metadata.
  void flushComments(LeadingComments& theComments) const;

private:
  int myCsCode;
  double myPollInterval;
};

DEFINE_STANDARD_HANDLE(ObjReader, CadImportMesh)

#endif
