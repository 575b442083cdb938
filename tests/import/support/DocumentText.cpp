#include "import/support/DocumentText.h"

#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <TDF_AttributeIterator.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_Location.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>

namespace
{
  //! FNV-1a over the bytes of each value: equal texts mean equal values, bit for bit.
  struct Hash
  {
    uint64_t Value = 1469598103934665603ull;

    template <class T> void Add(const T& theValue)
    {
      unsigned char aBytes[sizeof(T)];
      std::memcpy(aBytes, &theValue, sizeof(T));
      for (unsigned char aByte : aBytes)
      {
        Value = (Value ^ aByte) * 1099511628211ull;
      }
    }
  };

  std::string entryOf(const TDF_Label& theLabel)
  {
    TCollection_AsciiString anEntry;
    TDF_Tool::Entry(theLabel, anEntry);
    return anEntry.ToCString();
  }

  //! The twelve values of the location's matrix, exactly.
  std::string locationText(const TopLoc_Location& theLoc)
  {
    if (theLoc.IsIdentity())
    {
      return "identity";
    }
    const gp_Trsf aTrsf = theLoc.Transformation();
    std::ostringstream aText;
    aText.precision(17);
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 4; ++aCol)
      {
        aText << (aRow == 1 && aCol == 1 ? "" : " ") << aTrsf.Value(aRow, aCol);
      }
    }
    aText << " form " << int(aTrsf.Form());
    return aText.str();
  }

  class Writer
  {
  public:
    explicit Writer(const Handle(CadDocument)& theDoc)
    : myShapeTool(theDoc->ShapeTool()),
      myColorTool(theDoc->ColorTool())
    {
    }

    std::string Text()
    {
      for (TDF_ChildIterator aLabelIter(myShapeTool->Label(), true); aLabelIter.More(); aLabelIter.Next())
      {
        label(aLabelIter.Value());
      }
      TDF_LabelSequence aFree;
      myShapeTool->GetFreeShapes(aFree);
      for (const TDF_Label& aLabel : aFree)
      {
        myText << "free " << entryOf(aLabel) << "\n";
        shape(XCAFDoc_ShapeTool::GetShape(aLabel), 1);
      }
      return myText.str();
    }

  private:
    void label(const TDF_Label& theLabel)
    {
      myText << "label " << entryOf(theLabel) << " [";
      for (TDF_AttributeIterator anAttrIter(theLabel); anAttrIter.More(); anAttrIter.Next())
      {
        myText << " " << anAttrIter.Value()->DynamicType()->Name();
      }
      myText << " ]";
      Handle(TDataStd_Name) aName;
      if (theLabel.FindAttribute(TDataStd_Name::GetID(), aName))
      {
        myText << " name '" << TCollection_AsciiString(aName->Get()).ToCString() << "'";
      }
      const XCAFDoc_ColorType aTypes[3] = {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv};
      for (const XCAFDoc_ColorType aType : aTypes)
      {
        Quantity_ColorRGBA aColor;
        if (myColorTool->GetColor(theLabel, aType, aColor))
        {
          Hash aHash;
          aHash.Add(aColor.GetRGB().Red());
          aHash.Add(aColor.GetRGB().Green());
          aHash.Add(aColor.GetRGB().Blue());
          aHash.Add(aColor.Alpha());
          myText << " colour" << int(aType) << " " << std::hex << aHash.Value << std::dec;
        }
      }
      if (XCAFDoc_ShapeTool::IsAssembly(theLabel))
      {
        myText << " assembly";
      }
      TDF_Label aReferred;
      if (XCAFDoc_ShapeTool::GetReferredShape(theLabel, aReferred))
      {
        myText << " refers to " << entryOf(aReferred);
      }
      Handle(XCAFDoc_Location) aLocation;
      if (theLabel.FindAttribute(XCAFDoc_Location::GetID(), aLocation))
      {
        myText << " at " << locationText(aLocation->Get());
      }
      myText << "\n";
    }

    void shape(const TopoDS_Shape& theShape, int theDepth)
    {
      myText << std::string(size_t(theDepth) * 2, ' ');
      if (theShape.IsNull())
      {
        myText << "null\n";
        return;
      }
      myText << int(theShape.ShapeType()) << " or " << int(theShape.Orientation()) << " at "
             << locationText(theShape.Location());
      if (theShape.ShapeType() == TopAbs_FACE)
      {
        TopLoc_Location aLoc;
        const Handle(Poly_Triangulation)& aTriangulation = BRep_Tool::Triangulation(TopoDS::Face(theShape), aLoc);
        myText << " " << mesh(aTriangulation) << "\n";
        return;
      }
      myText << "\n";
      for (TopoDS_Iterator aChildIter(theShape, false, false); aChildIter.More(); aChildIter.Next())
      {
        shape(aChildIter.Value(), theDepth + 1);
      }
    }

    std::string mesh(const Handle(Poly_Triangulation)& theTriangulation)
    {
      if (theTriangulation.IsNull())
      {
        return "no mesh";
      }
      const auto anEntry = myMeshes.emplace(theTriangulation.get(), myMeshes.size());
      std::ostringstream aText;
      aText << "mesh " << anEntry.first->second << " " << theTriangulation->DynamicType()->Name();
      if (!anEntry.second)
      {
        return aText.str();
      }
      Hash aBase;
      for (int aNode = 1; aNode <= theTriangulation->NbNodes(); ++aNode)
      {
        const gp_Pnt aPnt = theTriangulation->Node(aNode);
        aBase.Add(aPnt.X());
        aBase.Add(aPnt.Y());
        aBase.Add(aPnt.Z());
      }
      aText << " base " << theTriangulation->NbNodes() << "/" << theTriangulation->NbTriangles() << " " << std::hex
            << aBase.Value << std::dec;
      const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(theTriangulation);
      if (aMesh.IsNull())
      {
        return aText.str();
      }
      Hash aNodes, aNormals, anElements;
      for (int anIndex = 0; anIndex < aMesh->Nodes.Length(); ++anIndex)
      {
        aNodes.Add(aMesh->Nodes.Value(anIndex));
      }
      for (int anIndex = 0; anIndex < aMesh->Normals.Length(); ++anIndex)
      {
        aNormals.Add(aMesh->Normals.Value(anIndex));
      }
      for (int anIndex = 0; anIndex < aMesh->Elements.Length(); ++anIndex)
      {
        anElements.Add(aMesh->Elements.Value(anIndex));
      }
      aText << " nodes " << aMesh->Nodes.Length() << " " << std::hex << aNodes.Value << std::dec << " normals "
            << aMesh->Normals.Length() << " " << std::hex << aNormals.Value << std::dec << " elements "
            << aMesh->Elements.Length() << " " << std::hex << anElements.Value << std::dec;
      return aText.str();
    }

    Handle(XCAFDoc_ShapeTool) myShapeTool;
    Handle(XCAFDoc_ColorTool) myColorTool;
    std::map<const Poly_Triangulation*, size_t> myMeshes;
    std::ostringstream myText;
  };
} // namespace

std::string DocumentText::Of(const Handle(CadDocument)& theDoc) { return Writer(theDoc).Text(); }
