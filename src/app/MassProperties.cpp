#include "app/MassProperties.h"

#include "app/Corvisto.h"
#include "import/UnitsTools.h"
#include "models/OptionIds.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/MassPropertiesTool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMutexLocker>
#include <QTextDocument>

#include <algorithm>

namespace
{
  //! Path ids of the items, distinct and non-null, in order.
  MassPropertiesIds pathIds(const TreeModel& theModel, const QModelIndexList& theIndexes)
  {
    MassPropertiesIds anIds;
    for (const QModelIndex& anIndex : theIndexes)
    {
      const TreeItem* anItem = theModel.itemForIndex(anIndex);
      if (anItem == nullptr || anItem->myPathId.IsNull()
          || std::find(anIds.begin(), anIds.end(), anItem->myPathId) != anIds.end())
      {
        continue;
      }
      anIds.push_back(anItem->myPathId);
    }
    return anIds;
  }
}

const std::array<std::pair<const char*, const char*>, 7>& MassProperties::Keys()
{
  static const std::array<std::pair<const char*, const char*>, 7> THE_KEYS = {{
    {"Volume", QT_TRANSLATE_NOOP("Corvisto", "Volume")},
    {"Area", QT_TRANSLATE_NOOP("Corvisto", "Surface area")},
    {"Density", QT_TRANSLATE_NOOP("Corvisto", "Density")},
    {"Mass", QT_TRANSLATE_NOOP("Corvisto", "Mass")},
    {"Centroid", QT_TRANSLATE_NOOP("Corvisto", "Centre of gravity")},
    {"Inertia", QT_TRANSLATE_NOOP("Corvisto", "Inertia tensor")},
    {"Rotation", QT_TRANSLATE_NOOP("Corvisto", "Rotation matrix")},
  }};
  return THE_KEYS;
}

void MassProperties::Start()
{
  MassPropertiesToolHost aHost;
  if (TreeModel* aTree = myCtrl.myTreeModel)
  {
    // Nothing selected: the whole model, every top-level item (an IGES file
    // may hold many), not the first alone.
    QModelIndexList anIndexes;
    if (aTree->hasSelectedTreeItems())
    {
      anIndexes = aTree->selectedItems();
    }
    else
    {
      for (int aRow = 0; aRow < aTree->rowCount(); ++aRow)
      {
        anIndexes.append(aTree->index(aRow, 0));
      }
    }
    aHost.SelectionIds = pathIds(*aTree, anIndexes);
  }
  // Run by the worker: the GUI thread may import, delete or close meanwhile.
  Corvisto* aCtrl = &myCtrl;
  aHost.CollectParts = [aCtrl](const MassPropertiesIds& theIds)
  {
    QMutexLocker aLocker(&aCtrl->myMutex);
    return MassPropertiesTool::CollectParts(aCtrl->context, theIds);
  };
  aHost.FormatFloat = [](double theValue) { return Corvisto::FormatFloat(theValue); };
  aHost.FormatArea = [aCtrl](double theValue) { return aCtrl->FormatArea(theValue); };
  aHost.FormatVolume = [aCtrl](double theValue) { return aCtrl->FormatVolume(theValue); };
  aHost.FormatXYZ = [aCtrl](double theX, double theY, double theZ) { return aCtrl->FormatXYZ(theX, theY, theZ); };
  const LengthUnit aDocUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepCascadeUnit);
  LengthUnit aShownUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepGuiUnit);
  if (aShownUnit == LengthUnit_UNDEFINED)
  {
    aShownUnit = aDocUnit;
  }
  aHost.DocumentFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aDocUnit);
  aHost.DisplayFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aShownUnit);

  const BackgroundTaskPtr aTask(new MassPropertiesTool(aHost, myCtrl.createProgressIndicator()));
  myCtrl.connectTaskFinished(aTask, &Corvisto::onMassPropertiesFinished);
  myCtrl.myTaskManager->AddTask(aTask);
}

void MassProperties::Finished(const BackgroundTaskPtr& theTask)
{
  const MassPropertiesTool* aTool = qobject_cast<const MassPropertiesTool*>(theTask.data());
  const QMap<QString, QString> aResult = aTool != nullptr ? aTool->Result() : QMap<QString, QString>();
  QStringList aValues;
  QString aText;
  for (const std::pair<const char*, const char*>& aKey : Keys())
  {
    const QString aValue = aResult.value(QString::fromLatin1(aKey.first), Corvisto::tr("None"));
    aValues << aValue;
    QString aLines = aValue;
    aLines.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    aText += Corvisto::tr(aKey.second) + QLatin1Char('\t') + aLines + QLatin1Char('\n');
  }
  myText = aText;
  // Import/export options changed while the worker read the units are written now.
  myCtrl.myOptionWiring.flushPendingExchangeOptions();
  emit myCtrl.massPropertiesComputed(aValues);
}

void MassProperties::CopyToClipboard(const QString& theText) const
{
  QString aText;
  for (const QString& aLine : theText.split(QLatin1Char('\n')))
  {
    QTextDocument aDoc;
    aDoc.setHtml(aLine);
    aText += aDoc.toPlainText() + QLatin1Char('\n');
  }
  aText += myText;
  QGuiApplication::clipboard()->setText(aText);
}

void MassProperties::ShowVolume() const
{
  QString aVolume = myCtrl.myCommands.ComputeVolumeText();
  if (aVolume.isNull())
  {
    aVolume = Corvisto::tr("None");
  }
  QMessageBox::information(nullptr, Corvisto::tr("Volume"), Corvisto::tr("Volume") + ": " + aVolume, QMessageBox::Ok);
}
