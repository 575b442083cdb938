#include "ObjReaderFixture.h"

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

namespace ObjReaderFixture
{
  std::ostream& operator<<(std::ostream& theStream, const Msg& theMsg)
  {
    return theStream << (theMsg.Gravity == Message_Fail ? "FAIL " : "WARN ") << '"' << theMsg.Text << '"';
  }

  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(theFace), aLoc));
  }

  std::string structureOf(const TopoDS_Shape& theShape)
  {
    if (theShape.IsNull())
    {
      return "";
    }
    if (theShape.ShapeType() == TopAbs_FACE)
    {
      const Handle(MeshData_Data) aMesh = meshOf(theShape);
      return "F(" + std::string(aMesh.IsNull() ? "?" : aMesh->Name.ToCString()) + ")";
    }
    std::string aRes = "C{";
    bool isFirst = true;
    for (TopoDS_Iterator anIter(theShape); anIter.More(); anIter.Next())
    {
      aRes += (isFirst ? "" : " ") + structureOf(anIter.Value());
      isFirst = false;
    }
    return aRes + "}";
  }

  std::string replaceAll(std::string theText, const std::string& theWhat, const std::string& theBy)
  {
    for (size_t aPos = theText.find(theWhat); aPos != std::string::npos;
         aPos = theText.find(theWhat, aPos + theBy.size()))
    {
      theText.replace(aPos, theWhat.size(), theBy);
    }
    return theText;
  }
} // namespace ObjReaderFixture
