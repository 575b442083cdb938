#include "models/OptionListModel.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QCoreApplication>
#include <QStringList>

namespace
{
  TCollection_AsciiString toUtf8(const QString& theText)
  {
    return TCollection_AsciiString(theText.toUtf8().constData());
  }

  //! An integer from a stored or handed-over value: numbers and texts of
  //! numbers; fractions are rounded.
  bool toInt(const QVariant& theValue, int& theResult)
  {
    if (!theValue.isValid() || theValue.isNull() || theValue.type() == QVariant::Bool)
    {
      return false;
    }
    bool isOk = false;
    const double aNumber = theValue.toDouble(&isOk);
    if (!isOk || !(aNumber > -2147483648.5 && aNumber < 2147483647.5))
    {
      return false;
    }
    theResult = qRound(aNumber);
    return true;
  }
}

OptionListModel::OptionListModel(PersistentSettings* theSettings)
: QAbstractListModel(theSettings),
  mySettings(theSettings),
  myIsCurrentIndexBlocked(false)
{
}

OptionListModel::~OptionListModel() = default;

int OptionListModel::rowCount(const QModelIndex& theParent) const
{
  // A list: rows have no children of their own.
  return theParent.isValid() ? 0 : myOptions.Extent();
}

OptionItem* OptionListModel::itemAt(int theRow)
{
  return theRow >= 0 && theRow < myOptions.Extent() ? &myOptions.ChangeFromIndex(theRow + 1) : nullptr;
}

const OptionItem* OptionListModel::itemAt(int theRow) const
{
  return theRow >= 0 && theRow < myOptions.Extent() ? &myOptions.FindFromIndex(theRow + 1) : nullptr;
}

int OptionListModel::rowOf(const QString& theID) const { return myOptions.FindIndex(theID) - 1; }

QVariant OptionListModel::data(const QModelIndex& theIndex, int theRole) const
{
  const OptionItem* anItem = theIndex.isValid() ? itemAt(theIndex.row()) : nullptr;
  if (anItem == nullptr)
  {
    return QVariant();
  }
  switch (theRole)
  {
  case IDRole:
    return anItem->myId;
  case NameRole:
    return translateText(anItem->myTitle);
  case ValueRole:
    return anItem->myValue;
  case DefaultValueRole:
    return anItem->myDefaultValue;
  case MinValueRole:
    return anItem->myMinValue;
  case MaxValueRole:
    return anItem->myMaxValue;
  case ValuesListRole:
  {
    QStringList aList;
    if (!anItem->myValueTitles.IsNull())
    {
      for (const TCollection_AsciiString& aTitle : *anItem->myValueTitles)
      {
        aList.append(translateText(aTitle));
      }
    }
    return aList;
  }
  case CtrlRole:
    return anItem->myCtrl;
  case VisibleRole:
    return anItem->myIsVisible;
  case EnabledRole:
    return anItem->myIsEnabled;
  case DescrRole:
    return anItem->myDescription;
  default:
    return QVariant();
  }
}

bool OptionListModel::toItemValue(const OptionItem& theItem, const QVariant& theValue, QVariant& theResult) const
{
  // A value that reads back as something else next start is refused here:
  // what is stored is what the option's kind reads.
  if (theItem.myCtrl == "switch")
  {
    if (theValue.type() == QVariant::Bool)
    {
      theResult = theValue;
      return true;
    }
    int aNumber = 0;
    if (toInt(theValue, aNumber) && (aNumber == 0 || aNumber == 1))
    {
      theResult = QVariant(aNumber == 1);
      return true;
    }
    const QString aText = theValue.type() == QVariant::String ? theValue.toString() : QString();
    if (aText == "true" || aText == "false")
    {
      theResult = QVariant(aText == "true");
      return true;
    }
    return false;
  }
  if (theItem.myCtrl == "color")
  {
    const QColor aColor = theValue.type() == QVariant::Color ? theValue.value<QColor>() : QColor(theValue.toString());
    if (!aColor.isValid())
    {
      return false;
    }
    theResult = QVariant(aColor);
    return true;
  }
  if (theItem.myCtrl == "combo" || theItem.myCtrl == "slider")
  {
    int aNumber = 0;
    if (!toInt(theValue, aNumber))
    {
      return false;
    }
    if (theItem.myCtrl == "combo")
    {
      if (theItem.myValueTitles.IsNull() || aNumber < theItem.myValueTitles->Lower()
          || aNumber > theItem.myValueTitles->Upper())
      {
        return false;
      }
    }
    else if (aNumber < theItem.myMinValue || aNumber > theItem.myMaxValue)
    {
      return false;
    }
    theResult = QVariant(aNumber);
    return true;
  }
  // Group headers hold no value: nothing is stored under their ids.
  return false;
}

bool OptionListModel::setItemValue(int theRow, const QVariant& theValue)
{
  OptionItem* anItem = itemAt(theRow);
  QVariant aValue;
  if (anItem == nullptr || !toItemValue(*anItem, theValue, aValue) || aValue == anItem->myValue)
  {
    return false;
  }
  anItem->myValue = aValue;
  if (mySettings != nullptr)
  {
    mySettings->setValue(anItem->myStorage, anItem->myId, aValue);
  }
  const QString anId = anItem->myId;
  emit optionChanged(anId, aValue);
  const QModelIndex anIndex = index(theRow, 0);
  emit dataChanged(anIndex, anIndex, {ValueRole});
  return true;
}

bool OptionListModel::setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole)
{
  OptionItem* anItem = theIndex.isValid() ? itemAt(theIndex.row()) : nullptr;
  if (anItem == nullptr)
  {
    return false;
  }
  switch (theRole)
  {
  case ValueRole:
  {
    const QString anId = anItem->myId;
    if (!setItemValue(theIndex.row(), theValue))
    {
      return false;
    }
    applyDependencies(anId, data(theIndex, ValueRole));
    return true;
  }
  case NameRole:
  {
    const TCollection_AsciiString aTitle = toUtf8(theValue.toString());
    if (aTitle == anItem->myTitle)
    {
      return false;
    }
    anItem->myTitle = aTitle;
    break;
  }
  case DefaultValueRole:
    anItem->myDefaultValue = theValue;
    break;
  case MinValueRole:
  case MaxValueRole:
  {
    int& aBound = theRole == MinValueRole ? anItem->myMinValue : anItem->myMaxValue;
    const int aValue = theValue.toInt();
    if (aValue == aBound)
    {
      return false;
    }
    aBound = aValue;
    break;
  }
  case ValuesListRole:
  {
    const QStringList aList = theValue.toStringList();
    anItem->myValueTitles.Nullify();
    if (!aList.isEmpty())
    {
      anItem->myValueTitles = new OptionValueTitles(0, aList.size() - 1);
      for (int anIter = 0; anIter < aList.size(); ++anIter)
      {
        anItem->myValueTitles->ChangeValue(anIter) = toUtf8(aList.at(anIter));
      }
    }
    break;
  }
  case CtrlRole:
  {
    const QString aCtrl = theValue.toString();
    if (aCtrl == anItem->myCtrl)
    {
      return false;
    }
    anItem->myCtrl = aCtrl;
    break;
  }
  case VisibleRole:
    anItem->myIsVisible = theValue.toBool();
    break;
  case EnabledRole:
    anItem->myIsEnabled = theValue.toBool();
    break;
  case DescrRole:
    anItem->myDescription = theValue.toString();
    break;
  default:
    return false;
  }
  emit dataChanged(theIndex, theIndex, {theRole});
  return true;
}

QHash<int, QByteArray> OptionListModel::roleNames() const
{
  return {
    {IDRole, "optionID"},
    {NameRole, "optionText"},
    {ValueRole, "optionValue"},
    {DefaultValueRole, "defaultOptionValue"},
    {MinValueRole, "minValue"},
    {MaxValueRole, "maxValue"},
    {ValuesListRole, "valuesList"},
    {CtrlRole, "optionCtrl"},
    {VisibleRole, "optionVisible"},
    {EnabledRole, "optionEnabled"},
    {DescrRole, "optionDescription"},
  };
}

void OptionListModel::revealAdvancedOptions()
{
  for (int aRow = 0; aRow < myOptions.Extent(); ++aRow)
  {
    if (itemAt(aRow)->myIsAdvanced)
    {
      setData(index(aRow, 0), true, VisibleRole);
    }
  }
}

QString OptionListModel::translateText(const TCollection_AsciiString& theTitle) const
{
  return QCoreApplication::translate(metaObject()->className(), theTitle.ToCString(), nullptr, -1);
}

bool OptionListModel::setOptionText(int theIndex, const QString& theOption)
{
  return setData(index(theIndex, 0), theOption, NameRole);
}

QVariant OptionListModel::getOptionValue(const QString& theID) const
{
  const OptionItem* anItem = myOptions.Seek(theID);
  return anItem != nullptr ? anItem->myValue : QVariant();
}

bool OptionListModel::setOptionValue(int theIndex, const QVariant& theValue)
{
  return setData(index(theIndex, 0), theValue, ValueRole);
}

bool OptionListModel::setOptionValue(const QString& theID, const QVariant& theValue)
{
  const int aRow = rowOf(theID);
  return aRow >= 0 && setData(index(aRow, 0), theValue, ValueRole);
}

void OptionListModel::restoreSettings()
{
  for (int aRow = 0; aRow < myOptions.Extent(); ++aRow)
  {
    const OptionItem* anItem = itemAt(aRow);
    // A group header is no option: nothing reads a value of it back.
    if (anItem->myCtrl == "group" || anItem->myValue == anItem->myDefaultValue)
    {
      continue;
    }
    // The language follows the running program, not a default.
    if (anItem->myCtrl == "combo" && anItem->myDefaultValue == QVariant(int(-1)))
    {
      continue;
    }
    setOptionValue(QString(anItem->myId), QVariant(anItem->myDefaultValue));
  }
}

OptionItem* OptionListModel::hideOption(const QString& theID)
{
  OptionItem* anItem = findOption(theID);
  if (anItem != nullptr)
  {
    anItem->myIsVisible = false;
  }
  return anItem;
}

OptionItem* OptionListModel::findOption(const QString& theID) { return myOptions.ChangeSeek(theID); }

bool OptionListModel::hasStoredValue(const OptionItem& theItem) const
{
  if (mySettings == nullptr)
  {
    return false;
  }
  const QVariant aValue = mySettings->value(theItem.myStorage, theItem.myId, QVariant());
  return aValue.isValid() && !aValue.isNull();
}

void OptionListModel::notifyValuesChanged()
{
  myIsCurrentIndexBlocked = true;
  emit dataChanged(index(0, 0), index(myOptions.Extent() - 1, 0), {NameRole, ValuesListRole});
  myIsCurrentIndexBlocked = false;
}

namespace
{
  //! A row of theCtrl kind with its id, title and settings scope.
  OptionItem newOptionItem(PersistentSettings::Storage theStorage, const QString& theId,
                           const TCollection_AsciiString& theTitle, const char* theCtrl)
  {
    OptionItem anItem;
    anItem.myId = theId;
    anItem.myTitle = theTitle;
    anItem.myCtrl = theCtrl;
    anItem.myStorage = theStorage;
    return anItem;
  }

  //! Enabled unless declared disabled; an advanced row is shown only while
  //! its value differs from the default.
  void setOptionFlags(OptionItem& theItem, int theDisabled, int theAdvancedMode, bool theIsChanged)
  {
    theItem.myIsEnabled = theDisabled == 0;
    theItem.myIsAdvanced = theAdvancedMode == 1;
    theItem.myIsVisible = theAdvancedMode == 0 || theIsChanged;
  }
}

void OptionListModel::addItem(const OptionItem& theItem)
{
  if (myOptions.Contains(theItem.myId))
  {
    return;
  }
  beginInsertRows(QModelIndex(), myOptions.Extent(), myOptions.Extent());
  myOptions.Add(theItem.myId, theItem);
  endInsertRows();
}

void OptionListModel::addGroup(const QString& theId, const TCollection_AsciiString& theTitle)
{
  OptionItem anItem;
  anItem.myId = theId;
  anItem.myTitle = theTitle;
  anItem.myCtrl = "group";
  anItem.myValue = QString("");
  addItem(anItem);
}

void OptionListModel::addSwitch(PersistentSettings::Storage theStorage, const QString& theId,
                                const TCollection_AsciiString& theTitle, bool theDefault, int theDisabled,
                                int theAdvancedMode)
{
  OptionItem anItem = newOptionItem(theStorage, theId, theTitle, "switch");
  anItem.myDefaultValue = theDefault;
  readStoredValue(anItem);
  setOptionFlags(anItem, theDisabled, theAdvancedMode, anItem.myValue.toBool() != theDefault);
  addItem(anItem);
}

void OptionListModel::addColor(PersistentSettings::Storage theStorage, const QString& theId,
                               const TCollection_AsciiString& theTitle, const QColor& theDefault)
{
  OptionItem anItem = newOptionItem(theStorage, theId, theTitle, "color");
  anItem.myDefaultValue = theDefault;
  readStoredValue(anItem);
  addItem(anItem);
}

void OptionListModel::readStoredValue(OptionItem& theItem) const
{
  const QVariant& aDefault = theItem.myDefaultValue;
  const QVariant aStored =
    mySettings != nullptr ? mySettings->value(theItem.myStorage, theItem.myId, aDefault) : aDefault;
  if (!toItemValue(theItem, aStored, theItem.myValue))
  {
    theItem.myValue = aDefault;
  }
}

int OptionListModel::readBoundedInt(PersistentSettings::Storage theStorage, const QString& theId, int theDefault,
                                    int theMin, int theMax, const char* theKind)
{
  if (mySettings == nullptr)
  {
    return theDefault;
  }
  const QVariant aStored = mySettings->value(theStorage, theId, theDefault);
  int aValue = 0;
  if (toInt(aStored, aValue) && aValue >= theMin && aValue <= theMax)
  {
    return aValue;
  }
  const TCollection_AsciiString aMessage = TCollection_AsciiString("Error: ") + theKind + " option " + toUtf8(theId)
                                           + " was set out of range; switch to default value!";
  Message::DefaultMessenger()->Send(aMessage, Message_Trace);
  mySettings->setValue(theStorage, theId, QVariant(theDefault));
  return theDefault;
}

void OptionListModel::addEnum(PersistentSettings::Storage theStorage, const QString& theId,
                              const TCollection_AsciiString& theTitle,
                              const opencascade::handle<OptionValueTitles>& theValueTitles, int theDefaultIndex,
                              int theDisabled, int theAdvancedMode)
{
  OptionItem anItem = newOptionItem(theStorage, theId, theTitle, "combo");
  anItem.myValueTitles = theValueTitles;
  const int aLower = theValueTitles.IsNull() ? 0 : theValueTitles->Lower();
  const int anUpper = theValueTitles.IsNull() ? -1 : theValueTitles->Upper();
  const int aValue = readBoundedInt(theStorage, theId, theDefaultIndex, aLower, anUpper, "enum");
  anItem.myValue = aValue;
  anItem.myDefaultValue = theDefaultIndex;
  setOptionFlags(anItem, theDisabled, theAdvancedMode, aValue != theDefaultIndex);
  addItem(anItem);
}

void OptionListModel::addRange(PersistentSettings::Storage theStorage, const QString& theId,
                               const TCollection_AsciiString& theTitle, int theDefault, int theMinimum, int theMaximum,
                               int theDisabled, int theAdvancedMode)
{
  OptionItem anItem = newOptionItem(theStorage, theId, theTitle, "slider");
  anItem.myMinValue = theMinimum;
  anItem.myMaxValue = theMaximum;
  const int aValue = readBoundedInt(theStorage, theId, theDefault, theMinimum, theMaximum, "range");
  anItem.myValue = aValue;
  anItem.myDefaultValue = theDefault;
  setOptionFlags(anItem, theDisabled, theAdvancedMode, aValue != theDefault);
  addItem(anItem);
}

opencascade::handle<OptionValueTitles> OptionListModel::MakeTitles(std::initializer_list<const char*> theTitles)
{
  opencascade::handle<OptionValueTitles> anArray = new OptionValueTitles(0, int(theTitles.size()) - 1);
  int anIndex = 0;
  for (const char* aTitle : theTitles)
  {
    anArray->ChangeValue(anIndex++) = aTitle;
  }
  return anArray;
}

void OptionListModel::addDependency(const char* theController, std::initializer_list<const char*> theDependents,
                                    EnableRule theRule)
{
  Dependency aDependency{QString::fromLatin1(theController), {}, theRule};
  for (const char* aDependent : theDependents)
  {
    aDependency.Dependents.push_back(QString::fromLatin1(aDependent));
  }
  myDependencies.push_back(aDependency);
}

int OptionListModel::disabledUnless(const char* theController, EnableRule theRule) const
{
  return theRule(getOptionValue(QString::fromLatin1(theController))) ? 0 : 1;
}

void OptionListModel::applyDependencies(const QString& theId, const QVariant& theValue)
{
  for (const Dependency& aDependency : myDependencies)
  {
    if (aDependency.Controller != theId)
    {
      continue;
    }
    const bool isEnabled = aDependency.IsEnabled(theValue);
    for (const QString& aDependent : aDependency.Dependents)
    {
      setData(index(rowOf(aDependent), 0), isEnabled, EnabledRole);
    }
  }
}
