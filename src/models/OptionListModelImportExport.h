#ifndef VMX_MODELS_OPTIONLISTMODELIMPORTEXPORT_H
#define VMX_MODELS_OPTIONLISTMODELIMPORTEXPORT_H

#include "models/OptionListModel.h"

//! The import settings page: display and system length units and one group
//! per reader (STEP, IGES, JT, PLY, STL, OBJ). Ids are the names of the
//! readers' static parameters, so a changed value goes to the parameter of
//! the same name. GUI thread only.
class OptionListModelImportExport : public OptionListModel
{
  Q_OBJECT
public:
  explicit OptionListModelImportExport(PersistentSettings* theSettings);

  //! Unit texts are translated in the context "UnitsTools", shared with
  //! every other place that names a unit; the rest in this class's context.
  QString translateText(const TCollection_AsciiString& theTitle) const override;

protected:
  //! A combo over the eleven length units; its value is the unit number
  //! minus one, theDefaultUnit a unit number (1 to 11).
  void addUnits(PersistentSettings::Storage theStorage, const QString& theId, const TCollection_AsciiString& theTitle,
                int theDefaultUnit, int theDisabled = 0, int theAdvancedMode = 0);
};

#endif
