#ifndef VMX_BENCH_IMPORT_IMPORTPEER_H
#define VMX_BENCH_IMPORT_IMPORTPEER_H

// OCCT's own reading of a model file into a document: the peer that the
// import harness times against our readers, and that the reader tests
// compare our documents with.

#include "document/CadDocument.h"
#include "import/FileFormat.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Poly_Triangulation.hxx>
#include <RWGltf_CafReader.hxx>
#include <RWObj_CafReader.hxx>
#include <RWStl.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ShapeTool.hxx>

//! OCCT's own reader of the format into the document; false in theHasPeer
//! when OCCT has none.
inline bool ImportPeer_Read(FileFormat theFormat, const TCollection_AsciiString& thePath,
                            const Handle(CadDocument)& theDoc, bool& theHasPeer)
{
  theHasPeer = true;
  Handle(TDocStd_Document) aDoc = theDoc->Document();
  switch (theFormat)
  {
  case FileFormat::STEP:
  {
    STEPCAFControl_Reader aReader;
    return aReader.ReadFile(thePath.ToCString()) == IFSelect_RetDone && aReader.Transfer(aDoc);
  }
  case FileFormat::IGES:
  {
    IGESCAFControl_Reader aReader;
    return aReader.ReadFile(thePath.ToCString()) == IFSelect_RetDone && aReader.Transfer(aDoc);
  }
  case FileFormat::BREP:
  case FileFormat::BinBREP:
  {
    TopoDS_Shape aShape;
    const bool isRead = theFormat == FileFormat::BinBREP ? BinTools::Read(aShape, thePath.ToCString())
                                                         : BRepTools::Read(aShape, thePath.ToCString(), BRep_Builder());
    if (!isRead || aShape.IsNull())
    {
      return false;
    }
    theDoc->ShapeTool()->AddShape(aShape, true, true);
    return true;
  }
  case FileFormat::STL:
  {
    const Handle(Poly_Triangulation) aTris = RWStl::ReadFile(thePath.ToCString());
    if (aTris.IsNull())
    {
      return false;
    }
    TopoDS_Face aFace;
    BRep_Builder().MakeFace(aFace, aTris);
    theDoc->ShapeTool()->AddShape(aFace, false);
    return true;
  }
  case FileFormat::OBJ:
  {
    RWObj_CafReader aReader;
    aReader.SetDocument(aDoc);
    // Same units as ours: the file in mm, the document in mm.
    aReader.SetFileLengthUnit(0.001);
    aReader.SetSystemLengthUnit(0.001);
    return aReader.Perform(thePath, Message_ProgressRange());
  }
  case FileFormat::glTF:
  case FileFormat::glb:
  {
    RWGltf_CafReader aReader;
    aReader.SetDocument(aDoc);
    // Ours reads metres into mm on one thread: ask the peer for the same.
    aReader.SetSystemLengthUnit(0.001);
    aReader.SetParallel(false);
    return aReader.Perform(thePath, Message_ProgressRange());
  }
  default:
    break;
  }
  theHasPeer = false;
  return false;
}

#endif
