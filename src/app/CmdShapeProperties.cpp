#include "app/CmdShapeProperties.h"

#include "app/Corvisto.h"
#include "app/ReportBuilder.h"
#include "models/TreeModel.h"

#include <TDF_Tool.hxx>

#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CmdShapeProperties, CmdBase)

namespace
{
  //! The labels of the tree's selection; invalid indexes, entries without a
  //! label are skipped.
  std::vector<SelectedLabel> selectedLabels(const TreeModel& theTree, const CadDocument& theDoc)
  {
    std::vector<SelectedLabel> aLabels;
    if (theDoc.Document().IsNull())
    {
      return aLabels;
    }
    const QModelIndexList anIndexes = theTree.selectedItems();
    for (const QModelIndex& anIndex : anIndexes)
    {
      if (theTree.itemForIndex(anIndex) == nullptr)
      {
        continue;
      }
      const QByteArray anEntry = anIndex.data(TreeModel::Role_Ocaf).toString().toUtf8();
      if (anEntry.isEmpty())
      {
        continue;
      }
      SelectedLabel aLabel;
      TDF_Tool::Label(theDoc.Document()->GetData(), TCollection_AsciiString(anEntry.constData()), aLabel.Item, false);
      if (aLabel.Item.IsNull())
      {
        continue;
      }
      aLabel.Shape = aLabel.Item;
      TDF_Label aReferred;
      if (XCAFDoc_ShapeTool::IsReference(aLabel.Item) && XCAFDoc_ShapeTool::GetReferredShape(aLabel.Item, aReferred))
      {
        aLabel.Shape = aReferred;
      }
      aLabels.push_back(aLabel);
    }
    return aLabels;
  }
}

CmdShapeProperties::CmdShapeProperties(Corvisto* theController, Corvisto::ShapeProperties theSection)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  mySection(theSection),
  myIsValid(false),
  myToUpdate(false),
  myIsOnDemand(theSection == Corvisto::ShapeProperties_BasicValidation)
{
}

const QStringList& CmdShapeProperties::Result()
{
  if (myIsOnDemand && !myIsValid)
  {
    Perform();
  }
  return myResult;
}

CmdResult CmdShapeProperties::perform()
{
  myResult.clear();
  Corvisto* aController = myController;
  if (aController == nullptr || aController->treeModel() == nullptr || !aController->IsSceneReady()
      || aController->Document().IsNull())
  {
    return CmdResult_Fail;
  }
  QStringList aRows;
  const CmdResult aResult = performLocked(
    [aController, &aRows, this]()
    {
      const CadDocument& aDoc = *aController->Document();
      const std::vector<SelectedLabel> aLabels = selectedLabels(*aController->treeModel(), aDoc);
      if (aLabels.empty())
      {
        return CmdResult_Fail;
      }
      ReportBuilder aBuilder(*aController, aDoc, aLabels, aRows);
      switch (mySection)
      {
      case Corvisto::ShapeProperties_BasicValidation:
        aBuilder.BasicValidation();
        break;
      case Corvisto::ShapeProperties_BasicComputed:
        aBuilder.BasicComputed();
        break;
      case Corvisto::ShapeProperties_Statistics:
        aBuilder.Statistics();
        break;
      case Corvisto::ShapeProperties_Materials:
        aBuilder.Materials();
        break;
      }
      return CmdResult_Done;
    });
  if (aResult == CmdResult_Done)
  {
    myResult = aRows;
    myIsValid = true;
  }
  return aResult;
}
