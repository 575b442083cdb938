#include "services/MassPropertiesTool.h"

#include "mesh/MeshData_MeshGProps.h"
#include "mesh/MeshData_Tools.h"
#include "viewer/CafShapePrs.h"

#include <AIS_ListOfInteractive.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_MeshProps.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Tool.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Geom_Surface.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>


#include <cmath>
#include <cstring>

namespace
{
  //! Properties that can be moved rigidly: GProp_GProps keeps the centre,
  //! the reference point and the matrix of inertia to its subclasses.
  class PlacedGProps : public GProp_GProps
  {
  public:
    explicit PlacedGProps(const gp_Pnt& theRefPoint) : GProp_GProps(theRefPoint) {}

    //! Moves the properties by a rigid motion. The centre is kept as an
    //! offset from the reference point and the matrix about that point: the
    //! offset turns with the body, so rotating the whole matrix equals
    //! rotating it about the centre and taking it back about the moved point.
    void Move(const gp_Trsf& theTrsf)
    {
      const gp_Mat aRotation = theTrsf.VectorialPart();
      loc.Transform(theTrsf);
      g.SetXYZ(aRotation * g.XYZ());
      inertia = aRotation * inertia * aRotation.Transposed();
    }
  };

  //! Surface and volume properties of one shape without its placement.
  struct ShapeProps
  {
    explicit ShapeProps(const gp_Pnt& theRefPoint) : Surface(theRefPoint), Volume(theRefPoint) {}
    PlacedGProps Surface;
    PlacedGProps Volume;
  };

  //! Moves theProps by theLocation when it is a rigid motion; otherwise says
  //! so and leaves them where they are.
  void transformProps(PlacedGProps& theProps, const TopLoc_Location& theLocation)
  {
    if (theLocation.IsIdentity())
    {
      return;
    }
    const gp_Trsf aTrsf = theLocation.Transformation();
    if (std::abs(aTrsf.ScaleFactor() - 1.0) > 1.0e-6 || aTrsf.IsNegative())
    {
      Message::DefaultMessenger()->Send("The shape transformation is not supported.", Message_Fail);
      return;
    }
    theProps.Move(aTrsf);
  }

  //! Properties of a face that carries only a triangulation; false when it
  //! has none.
  bool meshProps(GProp_GProps& theProps, const TopoDS_Face& theFace, const gp_Pnt& theRefPoint, bool theIsVolume)
  {
    TopLoc_Location aLoc;
    const opencascade::handle<Poly_Triangulation>& aTri = BRep_Tool::Triangulation(theFace, aLoc);
    if (aTri.IsNull())
    {
      return false;
    }
    // Our meshes keep their nodes apart: the base triangulation only holds their box.
    if (const opencascade::handle<MeshData_Data> aMesh = opencascade::handle<MeshData_Data>::DownCast(aTri))
    {
      const int aType = theIsVolume ? MeshData_MeshGProps::ObjectType_Volume : MeshData_MeshGProps::ObjectType_Area;
      theProps.Add(MeshData_MeshGProps(aType, aMesh, aLoc, theFace.Orientation(), theRefPoint));
      return true;
    }
    BRepGProp_MeshProps aProps(theIsVolume ? BRepGProp_MeshProps::Vinert : BRepGProp_MeshProps::Sinert);
    aProps.SetLocation(theRefPoint);
    aProps.Perform(aTri, aLoc, theFace.Orientation());
    theProps.Add(aProps);
    return true;
  }

  //! The walk shared by the surface and the volume integrals.
  void faceProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint, bool theIsVolume)
  {
    for (TopExp_Explorer anExp(theShape, TopAbs_FACE); anExp.More(); anExp.Next())
    {
      const TopoDS_Face& aFace = TopoDS::Face(anExp.Current());
      if (theIsVolume && aFace.Orientation() != TopAbs_FORWARD && aFace.Orientation() != TopAbs_REVERSED)
      {
        continue;
      }
      TopLoc_Location aSurfLoc;
      if (BRep_Tool::Surface(aFace, aSurfLoc).IsNull())
      {
        meshProps(theProps, aFace, theRefPoint, theIsVolume);
        continue;
      }
      BRepGProp_Face aGFace(aFace);
      const bool isBounded = TopoDS_Iterator(aFace).More();
      BRepGProp_Domain aDomain;
      if (isBounded)
      {
        aDomain.Init(aFace);
      }
      if (theIsVolume)
      {
        theProps.Add(isBounded ? BRepGProp_Vinert(aGFace, aDomain, theRefPoint) : BRepGProp_Vinert(aGFace, theRefPoint));
      }
      else
      {
        theProps.Add(isBounded ? BRepGProp_Sinert(aGFace, aDomain, theRefPoint) : BRepGProp_Sinert(aGFace, theRefPoint));
      }
    }
  }

  //! theId starts with the whole of thePrefix.
  bool startsWith(const TCollection_HAsciiString& theId, const TCollection_HAsciiString& thePrefix)
  {
    const int aLength = thePrefix.Length();
    return theId.Length() >= aLength && std::strncmp(theId.ToCString(), thePrefix.ToCString(), size_t(aLength)) == 0;
  }

  bool isCounted(const opencascade::handle<TCollection_HAsciiString>& theId, const MassPropertiesIds& theIds)
  {
    if (theId.IsNull())
    {
      return false;
    }
    for (const opencascade::handle<TCollection_HAsciiString>& aPrefix : theIds)
    {
      if (!aPrefix.IsNull() && startsWith(*theId, *aPrefix))
      {
        return true;
      }
    }
    return false;
  }

  //! The second word of a value text: its unit.
  QString unitOf(const QString& theText)
  {
    const QStringList aWords = theText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return aWords.size() > 1 ? aWords.at(1) : QString();
  }

  //! The rotation from the absolute system to the principal axes at the
  //! centre of mass; the identity when nothing has mass (no axes then).
  gp_Mat principalRotation(const GProp_GProps& theProps)
  {
    if (!(theProps.Mass() > gp::Resolution()))
    {
      return gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
    }
    const GProp_PrincipalProps aPrincipal = theProps.PrincipalProperties();
    const gp_Vec& aMain = aPrincipal.ThirdAxisOfInertia();
    const gp_Vec& aX = aPrincipal.FirstAxisOfInertia();
    if (aMain.Magnitude() <= gp::Resolution() || aX.Magnitude() <= gp::Resolution()
        || aMain.IsParallel(aX, Precision::Angular()))
    {
      return gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
    }
    gp_Trsf aTrsf;
    aTrsf.SetTransformation(gp_Ax3(theProps.CentreOfMass(), gp_Dir(aMain), gp_Dir(aX)));
    return aTrsf.VectorialPart();
  }
}

MassPropertiesTool::MassPropertiesTool(const MassPropertiesToolHost& theHost,
                                       const opencascade::handle<ProgressIndicator>& theIndicator)
: BackgroundTask(theIndicator),
  myHost(theHost)
{
  myName = "Calculate mass properties";
  myIsExclusive = false;
}

double MassPropertiesTool::Density(Graphic3d_NameOfMaterial theMaterial)
{
  switch (theMaterial)
  {
    case Graphic3d_NameOfMaterial_Brass: return 8600.0;
    case Graphic3d_NameOfMaterial_Bronze: return 8700.0;
    case Graphic3d_NameOfMaterial_Copper: return 8940.0;
    case Graphic3d_NameOfMaterial_Gold: return 19320.0;
    case Graphic3d_NameOfMaterial_Pewter: return 7200.0;
    case Graphic3d_NameOfMaterial_Plastered: return 849.0;
    case Graphic3d_NameOfMaterial_Plastified: return 1175.0;
    case Graphic3d_NameOfMaterial_Silver: return 10500.0;
    case Graphic3d_NameOfMaterial_Steel: return 7750.0;
    case Graphic3d_NameOfMaterial_Stone: return 2400.0;
    case Graphic3d_NameOfMaterial_ShinyPlastified: return 1175.0;
    case Graphic3d_NameOfMaterial_Satin: return 1685.0;
    case Graphic3d_NameOfMaterial_Ionized: return 0.9002;
    case Graphic3d_NameOfMaterial_Chrome: return 7200.0;
    case Graphic3d_NameOfMaterial_Aluminum: return 2698.9;
    case Graphic3d_NameOfMaterial_Obsidian: return 2300.0;
    case Graphic3d_NameOfMaterial_Neon: return 0.9002;
    case Graphic3d_NameOfMaterial_Jade: return 2950.0;
    case Graphic3d_NameOfMaterial_Charcoal: return 208.0;
    case Graphic3d_NameOfMaterial_Water: return 1000.0;
    case Graphic3d_NameOfMaterial_Glass: return 2580.0;
    case Graphic3d_NameOfMaterial_Diamond: return 3500.0;
    default: return -1.0;
  }
}

std::vector<MassPropertiesPart> MassPropertiesTool::CollectParts(const opencascade::handle<OcctContext>& theContext,
                                                                 const MassPropertiesIds& theIds)
{
  std::vector<MassPropertiesPart> aParts;
  if (theContext.IsNull())
  {
    return aParts;
  }
  AIS_ListOfInteractive anObjects;
  theContext->ObjectsInside(anObjects, AIS_KindOfInteractive_None, -1);
  for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
  {
    const opencascade::handle<CafShapePrs> aPrs = OcctContext::getShapePrs(anObjIter.Value());
    if (aPrs.IsNull())
    {
      continue;
    }
    // OCCT's material of the presentation: the one the user chose for the
    // part, else the default style's that the part is shown with. A file's
    // own style carries no named material (it has none or a user-defined
    // one), so taking it left every part without mass.
    const Graphic3d_NameOfMaterial aMaterial = aPrs->Material();
    for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anIter(aPrs->Owners()); anIter.More();
         anIter.Next())
    {
      const CafShapeOwner& anOwner = *anIter.Value();
      if (anOwner.label.IsNull() || anOwner.shape.IsNull() || !isCounted(anOwner.label->Id, theIds))
      {
        continue;
      }
      MassPropertiesPart aPart;
      aPart.Id = anOwner.label->Id;
      // Without the check: mirrored placements exist in real files.
      aPart.Shape = anOwner.shape.Located(TopLoc_Location(), false);
      aPart.Location = anOwner.shape.Location();
      aPart.Material = aMaterial;
      aParts.push_back(aPart);
    }
  }
  return aParts;
}

void MassPropertiesTool::SurfaceProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint)
{
  faceProps(theProps, theShape, theRefPoint, false);
}

void MassPropertiesTool::VolumeProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint)
{
  faceProps(theProps, theShape, theRefPoint, true);
}

TaskStatus MassPropertiesTool::Perform()
{
  myNbIntegrated = 0;
  // Taken under the controller's mutex, integrated after it is released.
  const std::vector<MassPropertiesPart> aParts =
    myHost.CollectParts ? myHost.CollectParts(myHost.SelectionIds) : std::vector<MassPropertiesPart>();

  GProp_GProps aWeighted, aVolume, anArea;
  NCollection_DataMap<TopoDS_Shape, ShapeProps, TopTools_ShapeMapHasher> aCache;
  double aLastDensity = 0.0;
  bool isFirst = true, isUniform = true;
  for (const MassPropertiesPart& aPart : aParts)
  {
    const ShapeProps* aCached = aCache.Seek(aPart.Shape);
    if (aCached == nullptr)
    {
      const gp_Pnt aRefPoint = MeshData_Tools::VertexBarycentre(aPart.Shape);
      ShapeProps aProps(aRefPoint);
      VolumeProps(aProps.Volume, aPart.Shape, aRefPoint);
      SurfaceProps(aProps.Surface, aPart.Shape, aRefPoint);
      aCached = aCache.Bound(aPart.Shape, aProps);
      ++myNbIntegrated;
    }
    ShapeProps aPlaced = *aCached;
    transformProps(aPlaced.Volume, aPart.Location);
    transformProps(aPlaced.Surface, aPart.Location);

    const double aDensity = Density(aPart.Material);
    if (aDensity <= 1.0e-7)
    {
      continue;
    }
    aWeighted.Add(aPlaced.Volume, aDensity);
    aVolume.Add(aPlaced.Volume, 1.0);
    anArea.Add(aPlaced.Surface, 1.0);
    if (!isFirst && std::abs(aDensity - aLastDensity) >= 1.0e-7)
    {
      isUniform = false;
    }
    isFirst = false;
    aLastDensity = aDensity;
  }
  fillResult(aWeighted, aVolume, anArea, isUniform, aLastDensity);
  return TaskStatus_Done;
}

QString MassPropertiesTool::formatFloat(double theValue) const
{
  return myHost.FormatFloat ? myHost.FormatFloat(theValue) : QString::number(theValue, 'g', 6);
}

void MassPropertiesTool::fillResult(const GProp_GProps& theWeighted, const GProp_GProps& theVolume,
                                    const GProp_GProps& theArea, bool theIsUniform, double theDensity)
{
  // Volumes are integrated in the document unit: kilograms need it cubed in
  // metres; the density and the inertia are shown per display unit.
  const double aDoc = myHost.DocumentFactor > 0.0 ? myHost.DocumentFactor : 1.0;
  const double aShown = myHost.DisplayFactor > 0.0 ? myHost.DisplayFactor : 1.0;
  const double aDocCube = aDoc * aDoc * aDoc;
  const double aShownRatio = aShown / aDoc;
  const QString aKg = QStringLiteral("kg");

  const QString aVolumeText =
    myHost.FormatVolume ? myHost.FormatVolume(theVolume.Mass()) : QString::number(theVolume.Mass(), 'g', 6);
  const QString anAreaText =
    myHost.FormatArea ? myHost.FormatArea(theArea.Mass()) : QString::number(theArea.Mass(), 'g', 6);
  const gp_Pnt aCentre = theWeighted.CentreOfMass();
  const QString aCentreText = myHost.FormatXYZ ? myHost.FormatXYZ(aCentre.X(), aCentre.Y(), aCentre.Z())
                                               : QString("%1, %2, %3").arg(aCentre.X()).arg(aCentre.Y()).arg(aCentre.Z());

  const auto matrixText = [this](const gp_Mat& theMat, double theScale) {
    QStringList aValues;
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 3; ++aCol)
      {
        aValues << formatFloat(theMat.Value(aRow, aCol) * theScale);
      }
    }
    return QString("[ %1, %2, %3 ]\n[ %4, %5, %6 ]\n[ %7, %8, %9 ]")
      .arg(aValues[0], aValues[1], aValues[2], aValues[3], aValues[4], aValues[5], aValues[6], aValues[7], aValues[8]);
  };

  QMap<QString, QString> aResult;
  aResult.insert("Density", tr("N/A"));
  aResult.insert("Volume", aVolumeText);
  aResult.insert("Area", anAreaText);
  aResult.insert("Centroid", aCentreText);
  aResult.insert("Mass", QString("%1 %2").arg(formatFloat(theWeighted.Mass() / aDocCube), aKg));
  if (theIsUniform)
  {
    const QString aVolumeUnit = unitOf(myHost.FormatVolume ? myHost.FormatVolume(1.0) : QString());
    aResult.insert("Density",
                   QString("%1 %2/%3").arg(formatFloat(theDensity / (aShown * aShown * aShown)), aKg, aVolumeUnit));
  }
  // kg times the display unit squared, and said so.
  const QString anAreaUnit = unitOf(myHost.FormatArea ? myHost.FormatArea(1.0) : QString());
  aResult.insert("Inertia", matrixText(theWeighted.MatrixOfInertia(), aShownRatio * aShownRatio / aDocCube)
                              + (anAreaUnit.isEmpty() ? QString() : " " + aKg + QChar(0x00B7) + anAreaUnit));
  aResult.insert("Rotation", matrixText(principalRotation(theWeighted), 1.0));
  myResult = aResult;
}
