#ifndef VMX_APP_CMDSHAPEPROPERTIES_H
#define VMX_APP_CMDSHAPEPROPERTIES_H

#include "app/CmdBase.h"
#include "app/Corvisto.h"

#include <QCoreApplication>
#include <QStringList>

//! A short report about the parts selected in the assembly tree, as
//! consecutive (name, value) texts for QML. One command per section; the
//! controller keeps them in its command table.
//!
//! Threads: GUI thread. perform() reads the tree's selection and the
//! document under the controller mutex.
class CmdShapeProperties : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdShapeProperties, CmdBase)
  Q_DECLARE_TR_FUNCTIONS(CmdShapeProperties)
public:
  //! theController may be null: perform() then reports nothing (1).
  CmdShapeProperties(Corvisto* theController, Corvisto::ShapeProperties theSection);

  Corvisto::ShapeProperties ReportSection() const { return mySection; }

  //! A result computed for the current selection, or one computed when read.
  bool IsValidResult() const { return myIsValid || myIsOnDemand; }

  //! The report; an on-demand report without a valid result is computed first.
  const QStringList& Result();

  //! The controller marks the report out of date when the selection changes.
  void SetValid(bool theIsValid) { myIsValid = theIsValid; }
  bool IsValid() const { return myIsValid; }

  //! QML asked for the report to follow the selection (after each frame).
  void SetToUpdate(bool theToUpdate) { myToUpdate = theToUpdate; }
  bool ToUpdate() const { return myToUpdate; }

  bool IsOnDemand() const { return myIsOnDemand; }

protected:
  //! Empties the report; 1 without a tree selection (or while the scene is
  //! being filled), else fills the section's rows and marks the result valid.
  CmdResult perform() override;

private:
  QStringList myResult; //!< (name, value) pairs; GUI thread
  Corvisto::ShapeProperties mySection; //!< constant
  bool myIsValid;       //!< computed for the current selection; GUI thread
  bool myToUpdate;      //!< recomputed after frames while out of date; GUI thread
  bool myIsOnDemand;    //!< constant: computed when read
};

DEFINE_STANDARD_HANDLE(CmdShapeProperties, CmdBase)

#endif
