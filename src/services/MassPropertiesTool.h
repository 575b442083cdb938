#ifndef VMX_SERVICES_MASSPROPERTIESTOOL_H
#define VMX_SERVICES_MASSPROPERTIESTOOL_H

#include "services/BackgroundTask.h"
#include "viewer/OcctContext.h"

#include <GProp_GProps.hxx>
#include <Graphic3d_NameOfMaterial.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

#include <QMap>
#include <QString>

#include <functional>
#include <vector>

//! One shown part that counts for the mass properties, copied out of the
//! interactive context so that the worker never walks the context itself.
struct MassPropertiesPart
{
  opencascade::handle<TCollection_HAsciiString> Id;                     //!< id of the part's tree item
  TopoDS_Shape Shape;                                                   //!< the part's shape without its placement
  TopLoc_Location Location;                                             //!< the placement
  Graphic3d_NameOfMaterial Material = Graphic3d_NameOfMaterial_DEFAULT; //!< material shown on the part
};

typedef std::vector<opencascade::handle<TCollection_HAsciiString>> MassPropertiesIds;

//! What the mass-properties task needs of the controller that creates it.
//! The selection is taken on the GUI thread when the task is made; the parts
//! are collected on the worker through CollectParts, which the controller
//! runs under its mutex (the GUI thread may import, delete or close meanwhile).
struct MassPropertiesToolHost
{
  //! Path ids of the selected tree items (else of the first top-level item),
  //! distinct and non-null, in order. A part counts when its id starts with one.
  MassPropertiesIds SelectionIds;
  //! The counted parts of the scene; empty function: nothing counts.
  std::function<std::vector<MassPropertiesPart>(const MassPropertiesIds&)> CollectParts;

  //! Value texts of the controller; empty functions write "%g" numbers without unit.
  std::function<QString(double)> FormatFloat;
  std::function<QString(double)> FormatArea;
  std::function<QString(double)> FormatVolume;
  std::function<QString(double, double, double)> FormatXYZ;

  //! Lengths of one metre in the document unit (the unit the geometry is
  //! written in) and in the display unit.
  double DocumentFactor = 1.0;
  double DisplayFactor = 1.0;
};

//! Background task computing the volume, area, mass, density, centre of
//! mass, matrix of inertia and principal axes of the selected parts, the
//! density of each part coming from its material. Not exclusive: the view
//! keeps drawing while it runs. The result is a map of texts, filled in one
//! go at the end, so that a failed run leaves it empty.
class MassPropertiesTool : public BackgroundTask
{
  Q_OBJECT
public:
  MassPropertiesTool(const MassPropertiesToolHost& theHost, const opencascade::handle<ProgressIndicator>& theIndicator);

  //! Integrates every counted part once per distinct shape and fills the
  //! result; TaskStatus_Done. OCCT exceptions go to the worker.
  TaskStatus Perform() override;

  //! Texts by key: "Area", "Centroid", "Density", "Inertia", "Mass",
  //! "Rotation", "Volume". Volume, mass, centre and inertia come from closed
  //! solids and meshes only; without any, those rows (and the density) read
  //! "N/A". Read after the end notice.
  const QMap<QString, QString>& Result() const { return myResult; }

  //! Shapes integrated by the last Perform (shared shapes count once).
  int NbIntegratedShapes() const { return myNbIntegrated; }

  //! Density in kg/m³ of a material; -1 for materials without one.
  static double Density(Graphic3d_NameOfMaterial theMaterial);

  //! The parts of theContext's shape presentations whose ids start with one
  //! of theIds, in the context's and the presentations' order. The caller
  //! guards the context.
  static std::vector<MassPropertiesPart> CollectParts(const opencascade::handle<OcctContext>& theContext,
                                                      const MassPropertiesIds& theIds);

  //! Surface or volume properties of a shape's faces about theRefPoint: exact
  //! faces through their surface, others through their triangulation; faces
  //! without either add nothing. Volumes count only forward and reversed faces,
  //! whether or not they close; the task itself takes volumes of closed bodies only.
  static void SurfaceProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint);
  static void VolumeProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint);

private:
  //! The result texts of the sums.
  void fillResult(const GProp_GProps& theWeighted, const GProp_GProps& theVolume, const GProp_GProps& theArea,
                  bool theIsUniform, double theDensity, bool theHasVolume);

  QString formatFloat(double theValue) const;

protected:
  QMap<QString, QString> myResult; //!< written by Perform on the worker, read after the end notice

private:
  MassPropertiesToolHost myHost;
  int myNbIntegrated = 0;
  double mySize = 0.0; //!< diagonal of the counted parts' box, document units
};

#endif
