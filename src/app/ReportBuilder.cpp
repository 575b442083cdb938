#include "app/ReportBuilder.h"

#include "app/CmdShapeProperties.h"
#include "app/Corvisto.h"
#include "mesh/MeshData_VolumeData.h"

#include <BRepGProp.hxx>
#include <BRepTools_ShapeSet.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TDF_AttributeIterator.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_Area.hxx>
#include <XCAFDoc_Centroid.hxx>
#include <XCAFDoc_Volume.hxx>

#include <QFileInfo>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
  struct ColorKind
  {
    XCAFDoc_ColorType Type;
    const char* Name;
  };

  const ColorKind THE_COLOR_KINDS[] = {
    {XCAFDoc_ColorGen, QT_TRANSLATE_NOOP("CmdShapeProperties", "Color")},
    {XCAFDoc_ColorSurf, QT_TRANSLATE_NOOP("CmdShapeProperties", "Color (surface)")},
    {XCAFDoc_ColorCurv, QT_TRANSLATE_NOOP("CmdShapeProperties", "Color (curve)")},
  };

  //! Counters of the statistics report.
  struct ShapeCounts
  {
    int ByType[TopAbs_SHAPE] = {};
    int NbShapes = 0;
    double MinTol = 2e100, MaxTol = -2e100, MaxDeflection = -2e100;
    long Nodes = 0, Triangles = 0, Quads = 0, Tetrahedrons = 0, Prisms = 0, Pyramids = 0, Hexahedrons = 0;

    void AddTolerance(double theTol)
    {
      MinTol = std::min(MinTol, theTol);
      MaxTol = std::max(MaxTol, theTol);
    }

    void AddFace(const TopoDS_Face& theFace)
    {
      AddTolerance(BRep_Tool::Tolerance(theFace));
      TopLoc_Location aLoc;
      const opencascade::handle<Poly_Triangulation>& aTri = BRep_Tool::Triangulation(theFace, aLoc);
      if (aTri.IsNull())
      {
        return;
      }
      // The base of a mesh is only its bounding box: count the mesh itself.
      if (const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(aTri.get()))
      {
        int aNbTris = 0, aNbQuads = 0;
        aMesh->NbElements(aNbTris, aNbQuads);
        Nodes += aMesh->Nodes.Length();
        Triangles += aNbTris;
        Quads += aNbQuads;
        if (const MeshData_VolumeData* aVolume = dynamic_cast<const MeshData_VolumeData*>(aMesh))
        {
          Tetrahedrons += aVolume->Tetrahedra.Length();
          Prisms += aVolume->Prisms.Length();
          Pyramids += aVolume->Pyramids.Length();
          Hexahedrons += aVolume->Hexahedra.Length();
        }
        return;
      }
      Nodes += aTri->NbNodes();
      Triangles += aTri->NbTriangles();
      MaxDeflection = std::max(MaxDeflection, aTri->Deflection());
    }
  };
}

void ReportBuilder::BasicValidation()
{
  double anArea = 0.0, aVolume = 0.0;
  for (const SelectedLabel& aLabel : myLabels)
  {
    for (TDF_AttributeIterator anIter(aLabel.Shape, true); anIter.More(); anIter.Next())
    {
      const opencascade::handle<TDF_Attribute> anAttr = anIter.Value();
      if (isSingle())
      {
        if (const XCAFDoc_Centroid* aCentroid = dynamic_cast<const XCAFDoc_Centroid*>(anAttr.get()))
        {
          const gp_Pnt aPnt = aCentroid->Get();
          add(CmdShapeProperties::tr("Centroid"), myCtrl.FormatXYZ(aPnt.X(), aPnt.Y(), aPnt.Z()));
          continue;
        }
      }
      if (const XCAFDoc_Area* anAreaAttr = dynamic_cast<const XCAFDoc_Area*>(anAttr.get()))
      {
        anArea += anAreaAttr->Get();
      }
      else if (const XCAFDoc_Volume* aVolumeAttr = dynamic_cast<const XCAFDoc_Volume*>(anAttr.get()))
      {
        aVolume += aVolumeAttr->Get();
      }
    }
  }
  if (anArea > DBL_MIN)
  {
    add(CmdShapeProperties::tr("Area"), myCtrl.FormatArea(anArea));
  }
  if (aVolume > DBL_MIN)
  {
    add(CmdShapeProperties::tr("Volume"), myCtrl.FormatVolume(aVolume));
  }
  if (myRows.isEmpty())
  {
    add(CmdShapeProperties::tr("None"), QString());
  }
}

void ReportBuilder::BasicComputed()
{
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  for (const SelectedLabel& aLabel : myLabels)
  {
    const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabel.Shape);
    if (!aShape.IsNull())
    {
      aBuilder.Add(aCompound, aShape);
    }
  }
  GProp_GProps aSurface, aSolid;
  BRepGProp::SurfaceProperties(aCompound, aSurface, false, false);
  BRepGProp::VolumeProperties(aCompound, aSolid, false, false, false);
  const double anArea = aSurface.Mass();
  const double aVolume = aSolid.Mass();
  if (aVolume > 0.0)
  {
    const gp_Pnt aCentre = aSolid.CentreOfMass();
    add(CmdShapeProperties::tr("Centroid"), myCtrl.FormatXYZ(aCentre.X(), aCentre.Y(), aCentre.Z()));
  }
  if (anArea > 0.0)
  {
    add(CmdShapeProperties::tr("Area"), myCtrl.FormatArea(anArea));
  }
  if (aVolume > 0.0)
  {
    add(CmdShapeProperties::tr("Volume"), myCtrl.FormatVolume(aVolume));
  }
  // A compound without solids has no mass: its matrix is all zeros.
  const gp_Mat anInertia = aVolume != 0.0 ? aSolid.MatrixOfInertia() : gp_Mat(0, 0, 0, 0, 0, 0, 0, 0, 0);
  QStringList aValues;
  for (int aRow = 1; aRow <= 3; ++aRow)
  {
    for (int aCol = 1; aCol <= 3; ++aCol)
    {
      aValues << Corvisto::FormatFloat(anInertia.Value(aRow, aCol));
    }
  }
  add(CmdShapeProperties::tr("Inertia"), QString("[ %1, %2, %3 ]\n[ %4, %5, %6 ]\n[ %7, %8, %9 ]")
                                           .arg(aValues[0], aValues[1], aValues[2], aValues[3], aValues[4], aValues[5],
                                                aValues[6], aValues[7], aValues[8]));
}

void ReportBuilder::Statistics()
{
  Bnd_Box aBox;
  ShapeCounts aCounts;
  for (const SelectedLabel& aLabel : myLabels)
  {
    const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabel.Shape);
    if (aShape.IsNull())
    {
      continue;
    }
    MeshData_Data::AddBoundingBox(aBox, aShape);
    BRepTools_ShapeSet aSet(true);
    aSet.Add(aShape);
    aCounts.NbShapes += aSet.NbShapes();
    for (int anIndex = 1; anIndex <= aSet.NbShapes(); ++anIndex)
    {
      const TopoDS_Shape& aSub = aSet.Shape(anIndex);
      ++aCounts.ByType[aSub.ShapeType()];
      switch (aSub.ShapeType())
      {
      case TopAbs_EDGE:
        aCounts.AddTolerance(BRep_Tool::Tolerance(TopoDS::Edge(aSub)));
        break;
      case TopAbs_VERTEX:
        aCounts.AddTolerance(BRep_Tool::Tolerance(TopoDS::Vertex(aSub)));
        break;
      case TopAbs_FACE:
        aCounts.AddFace(TopoDS::Face(aSub));
        break;
      default:
        break;
      }
    }
  }

  const struct
  {
    TopAbs_ShapeEnum Type;
    const char* Name;
  } aTypes[] = {
    {TopAbs_VERTEX, QT_TRANSLATE_NOOP("CmdShapeProperties", "Vertex")},
    {TopAbs_EDGE, QT_TRANSLATE_NOOP("CmdShapeProperties", "Edge")},
    {TopAbs_WIRE, QT_TRANSLATE_NOOP("CmdShapeProperties", "Wire")},
    {TopAbs_FACE, QT_TRANSLATE_NOOP("CmdShapeProperties", "Face")},
    {TopAbs_SHELL, QT_TRANSLATE_NOOP("CmdShapeProperties", "Shell")},
    {TopAbs_SOLID, QT_TRANSLATE_NOOP("CmdShapeProperties", "Solid")},
    {TopAbs_COMPSOLID, QT_TRANSLATE_NOOP("CmdShapeProperties", "Compsolid")},
    {TopAbs_COMPOUND, QT_TRANSLATE_NOOP("CmdShapeProperties", "Compound")},
  };
  for (const auto& aType : aTypes)
  {
    if (aCounts.ByType[aType.Type] != 0)
    {
      add(CmdShapeProperties::tr(aType.Name), QString::number(aCounts.ByType[aType.Type]));
    }
  }
  add(CmdShapeProperties::tr("Shape"), QString::number(aCounts.NbShapes));
  if (aCounts.MaxTol > -2e100)
  {
    add(CmdShapeProperties::tr("Max. tolerance"), myCtrl.FormatLength(aCounts.MaxTol));
    add(CmdShapeProperties::tr("Min. tolerance"), myCtrl.FormatLength(aCounts.MinTol));
  }

  const struct
  {
    long Count;
    const char* Name;
  } aMeshCounts[] = {
    {aCounts.Nodes, QT_TRANSLATE_NOOP("CmdShapeProperties", "Nodes")},
    {aCounts.Triangles, QT_TRANSLATE_NOOP("CmdShapeProperties", "Triangles")},
    {aCounts.Quads, QT_TRANSLATE_NOOP("CmdShapeProperties", "Quads")},
    {aCounts.Tetrahedrons, QT_TRANSLATE_NOOP("CmdShapeProperties", "Tetrahedrons")},
    {aCounts.Prisms, QT_TRANSLATE_NOOP("CmdShapeProperties", "Prisms")},
    {aCounts.Pyramids, QT_TRANSLATE_NOOP("CmdShapeProperties", "Pyramids")},
    {aCounts.Hexahedrons, QT_TRANSLATE_NOOP("CmdShapeProperties", "Hexahedrons")},
  };
  for (const auto& aCount : aMeshCounts)
  {
    if (aCount.Count != 0)
    {
      add(CmdShapeProperties::tr(aCount.Name), QString::number(aCount.Count));
    }
  }
  if (aCounts.MaxDeflection > -2e100)
  {
    add(CmdShapeProperties::tr("Max. deflection"), myCtrl.FormatLength(aCounts.MaxDeflection));
  }
  if (!aBox.IsVoid())
  {
    const gp_Pnt aMin = aBox.CornerMin(), aMax = aBox.CornerMax();
    add(CmdShapeProperties::tr("BndBox Min"), myCtrl.FormatXYZ(aMin.X(), aMin.Y(), aMin.Z()));
    add(CmdShapeProperties::tr("BndBox Max"), myCtrl.FormatXYZ(aMax.X(), aMax.Y(), aMax.Z()));
    add(CmdShapeProperties::tr("BndBox Delta"),
        myCtrl.FormatXYZ(aMax.X() - aMin.X(), aMax.Y() - aMin.Y(), aMax.Z() - aMin.Z()));
  }
}

bool ReportBuilder::isListed(const Quantity_ColorRGBA& theColor) const
{
  for (const Quantity_ColorRGBA& aColor : myColors)
  {
    if (aColor.GetRGB().IsEqual(theColor.GetRGB())
        && std::abs(aColor.Alpha() - theColor.Alpha()) <= Quantity_Color::Epsilon())
    {
      return true;
    }
  }
  return false;
}

void ReportBuilder::addSubcolor(const Quantity_ColorRGBA& theColor)
{
  if (!isListed(theColor))
  {
    myColors.push_back(theColor);
    add(CmdShapeProperties::tr("Subcolor"), Corvisto::formatColor(theColor));
  }
}

void ReportBuilder::labelColors(const TDF_Label& theLabel, const QString& theSingleName)
{
  const opencascade::handle<XCAFDoc_ColorTool> aTool = myDoc.ColorTool();
  for (const ColorKind& aKind : THE_COLOR_KINDS)
  {
    Quantity_ColorRGBA aColor;
    if (!aTool->GetColor(theLabel, aKind.Type, aColor))
    {
      continue;
    }
    if (isSingle())
    {
      if (!isListed(aColor))
      {
        myColors.push_back(aColor);
      }
      add(theSingleName + CmdShapeProperties::tr(aKind.Name), Corvisto::formatColor(aColor));
    }
    else
    {
      addSubcolor(aColor);
    }
  }
}

void ReportBuilder::Materials()
{
  const opencascade::handle<XCAFDoc_ColorTool> aTool = myDoc.ColorTool();
  for (const SelectedLabel& aLabel : myLabels)
  {
    labelColors(aLabel.Shape, CmdShapeProperties::tr("Ref.") + " ");
    labelColors(aLabel.Item, CmdShapeProperties::tr("Ins. "));

    // Colours of sub-shapes live on the part's sub-shape labels: reading
    // them there spares a search of the whole document per sub-shape.
    TDF_LabelSequence aSubLabels;
    XCAFDoc_ShapeTool::GetSubShapes(aLabel.Shape, aSubLabels);
    for (TDF_LabelSequence::Iterator aSubIter(aSubLabels); aSubIter.More(); aSubIter.Next())
    {
      for (const ColorKind& aKind : THE_COLOR_KINDS)
      {
        Quantity_ColorRGBA aColor;
        if (aTool->GetColor(aSubIter.Value(), aKind.Type, aColor))
        {
          addSubcolor(aColor);
        }
      }
    }

    const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabel.Shape);
    for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const opencascade::handle<Poly_Triangulation>& aTri =
        BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(aTri.get());
      if (aMesh == nullptr || aMesh->Material.TexturePath.IsEmpty())
      {
        continue;
      }
      const QString aPath = QString::fromUtf8(aMesh->Material.TexturePath.ToCString());
      if (!myTextures.contains(aPath))
      {
        myTextures.insert(aPath);
        add(CmdShapeProperties::tr("Texture"), QFileInfo(aPath).fileName());
      }
    }
  }
}
