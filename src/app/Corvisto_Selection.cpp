// The controller's selection entries; the work is SceneSelection's.
#include "app/Corvisto.h"

#include "models/TreeModel.h"
#include "services/QmlContextNames.h"

#include <QQmlContext>
#include <QQmlEngine>

void Corvisto::publishViewSelection(bool theIsAdded, bool theIsArea) { mySelection.Publish(theIsAdded, theIsArea); }

void Corvisto::publishTreeItemModel()
{
  QQmlEngine* anEngine = qmlEngine(this);
  if (anEngine != nullptr && myTreeModel != nullptr)
  {
    anEngine->rootContext()->setContextProperty(QLatin1String(QmlContextNames::TreeItemModel), myTreeModel);
  }
}

void Corvisto::updateSelectionState(const QModelIndexList& theIndexes) { mySelection.UpdateState(theIndexes); }

void Corvisto::onTreeItemsSelected() { mySelection.ApplyTreeItems(); }

void Corvisto::onParentSelection() { mySelection.SelectParents(); }

void Corvisto::clearSelection() { mySelection.Clear(); }

void Corvisto::fitSelected() { myCommands.RunNavigation(OcctVKey_NavFitSelected); }

QStringList Corvisto::getSelectedTreeItemPath() const { return mySelection.SelectedTreeItemPath(); }

void Corvisto::filterItems(const QModelIndexList& theIndexes) { mySelection.FilterItems(theIndexes); }

QList<int> Corvisto::actionsForContextMenu() { return mySelection.ContextMenuActions(); }

int Corvisto::getSelectedMaterial() { return mySelection.SelectedMaterial(); }

void Corvisto::setSelectedMaterial(int theIndex) { mySelection.SetSelectedMaterial(theIndex); }

bool Corvisto::hasShapeProperties(int theSection) const { return mySelection.HasShapeReport(theSection); }

QStringList Corvisto::getShapeProperties(int theSection) const { return mySelection.ShapeReport(theSection); }

void Corvisto::setUpdateShapeProperties(int theSection, bool theToUpdate)
{
  mySelection.SetShapeReportToUpdate(theSection, theToUpdate);
}
