#include "models/OptionListModelImportExport.h"

#include "import/UnitsTools.h"
#include "models/OptionIds.h"

#include <QCoreApplication>

#include <cstring>

namespace
{
  // The unit texts as UnitsTools names them, listed here for the translators.
  const char* const THE_UNIT_TEXTS[] = {QT_TRANSLATE_NOOP("UnitsTools", "INCH"), QT_TRANSLATE_NOOP("UnitsTools", "MM"),
                                        QT_TRANSLATE_NOOP("UnitsTools", "??"),   QT_TRANSLATE_NOOP("UnitsTools", "FT"),
                                        QT_TRANSLATE_NOOP("UnitsTools", "MI"),   QT_TRANSLATE_NOOP("UnitsTools", "M"),
                                        QT_TRANSLATE_NOOP("UnitsTools", "KM"),   QT_TRANSLATE_NOOP("UnitsTools", "MIL"),
                                        QT_TRANSLATE_NOOP("UnitsTools", "UM"),   QT_TRANSLATE_NOOP("UnitsTools", "CM"),
                                        QT_TRANSLATE_NOOP("UnitsTools", "UIN")};
  const int THE_NB_UNITS = int(sizeof(THE_UNIT_TEXTS) / sizeof(THE_UNIT_TEXTS[0]));

  bool isUnitText(const char* theText)
  {
    for (int aUnit = 1; aUnit <= THE_NB_UNITS; ++aUnit)
    {
      if (std::strcmp(UnitsTools::UnitsToOption(static_cast<LengthUnit>(aUnit)), theText) == 0)
      {
        return true;
      }
    }
    return false;
  }

  // Each reader gets its own array: the pages may change one without the other.
  opencascade::handle<OptionValueTitles> smoothAngleTitles()
  {
    return OptionListModel::MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "No merging"),
                                        QT_TRANSLATE_NOOP("OptionListModelImportExport", "20°"),
                                        QT_TRANSLATE_NOOP("OptionListModelImportExport", "45°"),
                                        QT_TRANSLATE_NOOP("OptionListModelImportExport", "60°"),
                                        QT_TRANSLATE_NOOP("OptionListModelImportExport", "Any angle")});
  }
}

OptionListModelImportExport::OptionListModelImportExport(PersistentSettings* theSettings)
: OptionListModel(theSettings)
{
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;

  addGroup(OptionIds::GroupGeneralXde, QT_TRANSLATE_NOOP("OptionListModelImportExport", "General"));
  addUnits(R, OptionIds::XstepGuiUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Display units"),
           LengthUnit_MM);
  addUnits(R, OptionIds::XstepCascadeUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "System units"),
           LengthUnit_MM);

  addGroup(OptionIds::GroupStepImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "STEP Import"));
  addEnum(R, OptionIds::ReadStepProductMode, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Read geometry from"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "Shape Definition Representation"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Product Definition")}),
          1);
  addEnum(R, OptionIds::ReadStepProductContext, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Product context"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "All"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Design"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Analysis")}),
          0);
  addEnum(R, OptionIds::ReadStepShapeRepr, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Preferred representation"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "All"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Advanced BRep"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Manifold Surface"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Geometrically Bounded Surface"), "FBSR",
                      "EBWSR", "GBWSR"}),
          0);
  addEnum(R, OptionIds::ReadStepAssemblyLevel, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Read assembly as"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "All"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Assembly"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Structure"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Shape")}),
          0);
  addSwitch(
    R, OptionIds::ReadStepShapeRelationship,
    QT_TRANSLATE_NOOP("OptionListModelImportExport", "Read Shape Representation Relationships (AP203 hybrid models)"),
    true);
  addSwitch(R, OptionIds::ReadStepShapeAspect,
            QT_TRANSLATE_NOOP("OptionListModelImportExport", "Read Shape Aspect entities"), true);

  addGroup(OptionIds::GroupIgesImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "IGES Import"));
  addEnum(R, OptionIds::ReadIgesBsplineContinuity, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Curve continuity"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "Allow C0"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Prefer C1"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Force C2 for splines")}),
          1);
  addEnum(R, OptionIds::ReadSurfacecurveMode, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Edge representation"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "Default"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Prefer 2D curves"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Force 2D curves"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Prefer 3D curves"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Force 3D curves")}),
          0);
  addSwitch(R, OptionIds::ReadIgesOnlyvisible, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Only visible"), false);

  addGroup(OptionIds::GroupJtImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "JT Import"));
  addUnits(R, OptionIds::ReadJtUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Unit"), LengthUnit_UNDEFINED);
  // Machine-bound: the level of detail that suits this computer's graphics.
  addEnum(L, OptionIds::ReadJtLod0, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Constant Level of Detail"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "Best"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Normal"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Low"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Rough"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "Distant")}),
          0);
  addSwitch(R, OptionIds::ReadJtPrim2brep, QT_TRANSLATE_NOOP("OptionListModelImportExport", "BRep from Primitive Sets"),
            false);
  addSwitch(R, OptionIds::ReadJtPrimdedupl,
            QT_TRANSLATE_NOOP("OptionListModelImportExport", "Try deduplicating JT primitives"), true);
  addEnum(R, OptionIds::ReadJtSmoothangle2,
          QT_TRANSLATE_NOOP("OptionListModelImportExport", "Smooth angle to merge vertices"), smoothAngleTitles(), 0);

  addGroup(OptionIds::GroupPlyImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "PLY Import"));
  addUnits(R, OptionIds::ReadPlyUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Unit"), LengthUnit_UNDEFINED);

  addGroup(OptionIds::GroupStlImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "STL Import"));
  addEnum(R, OptionIds::ReadStlSmoothangle2,
          QT_TRANSLATE_NOOP("OptionListModelImportExport", "Smooth angle to merge vertices"), smoothAngleTitles(), 2);
  addUnits(R, OptionIds::ReadStlUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Unit"), LengthUnit_UNDEFINED);

  addGroup(OptionIds::GroupObjImport, QT_TRANSLATE_NOOP("OptionListModelImportExport", "OBJ Import"));
  addUnits(R, OptionIds::ReadObjUnit, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Unit"), LengthUnit_UNDEFINED);
  addEnum(R, OptionIds::ReadObjCs0, QT_TRANSLATE_NOOP("OptionListModelImportExport", "Coordinate system mapping"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelImportExport", "+Yforward +Zup (OCCT)"),
                      QT_TRANSLATE_NOOP("OptionListModelImportExport", "-Zforward +Yup")}),
          0);
}

void OptionListModelImportExport::addUnits(PersistentSettings::Storage theStorage, const QString& theId,
                                           const TCollection_AsciiString& theTitle, int theDefaultUnit, int theDisabled,
                                           int theAdvancedMode)
{
  opencascade::handle<OptionValueTitles> aTitles = new OptionValueTitles(0, THE_NB_UNITS - 1);
  for (int anIndex = 0; anIndex < THE_NB_UNITS; ++anIndex)
  {
    aTitles->ChangeValue(anIndex) = UnitsTools::UnitsToOption(static_cast<LengthUnit>(anIndex + 1));
  }
  addEnum(theStorage, theId, theTitle, aTitles, theDefaultUnit - 1, theDisabled, theAdvancedMode);
}

QString OptionListModelImportExport::translateText(const TCollection_AsciiString& theTitle) const
{
  const char* aContext = isUnitText(theTitle.ToCString()) ? "UnitsTools" : "OptionListModelImportExport";
  return QCoreApplication::translate(aContext, theTitle.ToCString(), nullptr, -1);
}
