#include "app/MassProperties.h"

#include "app/ValueTexts.h"
#include "import/UnitsTools.h"
#include "models/OptionIds.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "services/MassPropertiesTool.h"

#include <QClipboard>
#include <QCoreApplication>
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

MassProperties::MassProperties(OcctViewer& theViewer, QRecursiveMutex& theMutex, MassPropertiesHost& theHost)
: myViewer(theViewer),
  myMutex(theMutex),
  myHost(theHost)
{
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
  if (TreeModel* aTree = myHost.HostTree())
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
  OcctViewer* aViewer = &myViewer;
  QRecursiveMutex* aMutex = &myMutex;
  aHost.CollectParts = [aViewer, aMutex](const MassPropertiesIds& theIds)
  {
    QMutexLocker aLocker(aMutex);
    return MassPropertiesTool::CollectParts(aViewer->context, theIds);
  };
  aHost.FormatFloat = &ValueTexts::Float;
  aHost.FormatArea = &ValueTexts::Area;
  aHost.FormatVolume = &ValueTexts::Volume;
  aHost.FormatXYZ = &ValueTexts::XYZ;
  const LengthUnit aDocUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepCascadeUnit);
  LengthUnit aShownUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepGuiUnit);
  if (aShownUnit == LengthUnit_UNDEFINED)
  {
    aShownUnit = aDocUnit;
  }
  aHost.DocumentFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aDocUnit);
  aHost.DisplayFactor = UnitsTools::UnitsScaleFactor(LengthUnit_M, aShownUnit);

  const BackgroundTaskPtr aTask(new MassPropertiesTool(aHost, myHost.NewProgressIndicator(-1)));
  myHost.RunMassPropertiesTask(aTask);
}

void MassProperties::Finished(const BackgroundTaskPtr& theTask)
{
  const MassPropertiesTool* aTool = qobject_cast<const MassPropertiesTool*>(theTask.data());
  const QMap<QString, QString> aResult = aTool != nullptr ? aTool->Result() : QMap<QString, QString>();
  QStringList aValues;
  QString aText;
  for (const std::pair<const char*, const char*>& aKey : Keys())
  {
    const QString aValue =
      aResult.value(QString::fromLatin1(aKey.first), QCoreApplication::translate("Corvisto", "None"));
    aValues << aValue;
    QString aLines = aValue;
    aLines.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    aText += QCoreApplication::translate("Corvisto", aKey.second) + QLatin1Char('\t') + aLines + QLatin1Char('\n');
  }
  myText = aText;
  // Import/export options changed while the worker read the units are written now.
  myHost.FlushExchangeOptions();
  myHost.MassPropertiesComputed(aValues);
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
  QString aVolume = myHost.SelectionVolumeText();
  if (aVolume.isNull())
  {
    aVolume = QCoreApplication::translate("Corvisto", "None");
  }
  const QString aTitle = QCoreApplication::translate("Corvisto", "Volume");
  QMessageBox::information(nullptr, aTitle, aTitle + ": " + aVolume, QMessageBox::Ok);
}
