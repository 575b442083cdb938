#ifndef VMX_APP_CMDDELETE_H
#define VMX_APP_CMDDELETE_H

#include "app/CmdBase.h"

#include <TDF_LabelIndexedMap.hxx>

#include <QSet>
#include <QString>

//! Removes the parts selected in the assembly tree from the document, the
//! view and the tree. Deleting one instance deletes the part's shape, and so
//! every instance of it: each such instance's row goes too, and so does an
//! assembly the deletion leaves empty. GUI thread.
class CmdDelete : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdDelete, CmdBase)
public:
  //! theController may be null: the command then gives 1.
  explicit CmdDelete(Corvisto* theController);

  //! The shape labels to delete for theLabel (a reference stands for its
  //! shape; an assembly for its leaf shapes), added to theLabels.
  static void CollectShapes(const TDF_Label& theLabel, TDF_LabelIndexedMap& theLabels);

protected:
  //! 1 for an empty tree selection, without a controller, tree model,
  //! context or document; else 0.
  CmdResult perform() override;
};

DEFINE_STANDARD_HANDLE(CmdDelete, CmdBase)

#endif
