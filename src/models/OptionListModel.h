#ifndef VMX_MODELS_OPTIONLISTMODEL_H
#define VMX_MODELS_OPTIONLISTMODEL_H

#include <initializer_list>
#include <vector>

#include "services/PersistentSettings.h"

#include <NCollection_Array1.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_Shared.hxx>
#include <Standard_Handle.hxx>
#include <TCollection_AsciiString.hxx>

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

//! UTF-8 source texts of the values of a combo, indexed from 0; one array
//! may be shared by several options.
typedef NCollection_Shared<NCollection_Array1<TCollection_AsciiString>> OptionValueTitles;

//! One row of an option page: a group header or an option with its value,
//! kept under its id, which is also its settings key.
struct OptionItem
{
  QString myId;
  TCollection_AsciiString myTitle; //!< untranslated UTF-8 source text
  QVariant myValue;
  QVariant myDefaultValue;
  int myMinValue = 0; //!< bounds of a slider; 0 otherwise
  int myMaxValue = 0;
  bool myIsVisible = true;
  bool myIsEnabled = true;
  bool myIsAdvanced = false;
  opencascade::handle<OptionValueTitles> myValueTitles; //!< null but for combos
  QString myCtrl;                                       //!< "group", "switch", "color", "combo" or "slider"
  PersistentSettings::Storage myStorage = PersistentSettings::Storage_Roaming;
  QString myDescription;

  //! Hasher of the option store (OCCT's interface: codes 1..upper).
  struct Hasher
  {
    static int HashCode(const QString& theKey, const int theUpper)
    {
      return int((qHash(theKey, 0) & 0x7fffffffu) % unsigned(theUpper)) + 1;
    }
    static bool IsEqual(const QString& theKey1, const QString& theKey2) { return theKey1 == theKey2; }
  };
};

//! Item model behind one option page. Subclasses declare the options in
//! their constructors; each value is read from the settings store when
//! declared, checked against its kind, and every later change is written
//! back at once and announced once with optionChanged().
//!
//! Titles are kept untranslated and translated on every read, in the
//! context named after the concrete class: a catalogue needs Q_OBJECT.
//! GUI thread only.
class OptionListModel : public QAbstractListModel
{
  Q_OBJECT
public:
  enum Role
  {
    IDRole = Qt::UserRole + 1, //!< 257 "optionID"
    NameRole,                  //!< 258 "optionText"
    ValueRole,                 //!< 259 "optionValue"
    DefaultValueRole,          //!< 260 "defaultOptionValue"
    MinValueRole,              //!< 261 "minValue"
    MaxValueRole,              //!< 262 "maxValue"
    ValuesListRole,            //!< 263 "valuesList"
    CtrlRole,                  //!< 264 "optionCtrl"
    VisibleRole,               //!< 265 "optionVisible"
    EnabledRole,               //!< 266 "optionEnabled"
    DescrRole                  //!< 267 "optionDescription"
  };
  Q_ENUM(Role)

  typedef NCollection_IndexedDataMap<QString, OptionItem, OptionItem::Hasher> OptionMap;

  //! The store is also the QObject parent. Without a store (a model made by
  //! QML) values are neither read nor written; such a model stays empty.
  explicit OptionListModel(PersistentSettings* theSettings = nullptr);
  ~OptionListModel() override;

  int rowCount(const QModelIndex& theParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& theIndex, int theRole) const override;
  bool setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole) override;
  QHash<int, QByteArray> roleNames() const override;

  //! Makes every advanced option visible.
  virtual void revealAdvancedOptions();

  //! The title as shown: translated in the context of the class name.
  virtual QString translateText(const TCollection_AsciiString& theTitle) const;

  Q_INVOKABLE bool setOptionText(int theIndex, const QString& theOption);
  //! Invalid for an id that is not declared.
  Q_INVOKABLE QVariant getOptionValue(const QString& theID) const;
  Q_INVOKABLE bool setOptionValue(int theIndex, const QVariant& theValue);
  Q_INVOKABLE bool setOptionValue(const QString& theID, const QVariant& theValue);
  Q_INVOKABLE bool isCurrentIndexBlocked() const { return myIsCurrentIndexBlocked; }
  //! Sets every option back to its default, one stored and announced change at a time.
  Q_INVOKABLE void restoreSettings();

  //! Hides the option without notification; null for an unknown id.
  OptionItem* hideOption(const QString& theID);

  //! The mutable item of an id, null when not declared; changes made here are not announced.
  OptionItem* findOption(const QString& theID);

  //! The option store, in row order.
  const OptionMap& options() const { return myOptions; }

  //! Whether the settings hold a value for the item in its scope.
  bool hasStoredValue(const OptionItem& theItem) const;

  //! Re-announces titles and value titles of every row (after a language change).
  void notifyValuesChanged();

  //! Row of an id; -1 when not declared.
  int rowOf(const QString& theID) const;

  //! Value titles of a combo from UTF-8 source texts, in order.
  static opencascade::handle<OptionValueTitles> MakeTitles(std::initializer_list<const char*> theTitles);

  PersistentSettings* settings() const { return mySettings; }

signals:
  //! After a new value was stored.
  void optionChanged(QString theOptionId, QVariant theValue);

protected:
  //! Whether a controlling option's value enables its dependents.
  typedef bool (*EnableRule)(const QVariant& theValue);
  static bool IsOn(const QVariant& theValue) { return theValue.toBool(); }
  static bool IsNotZero(const QVariant& theValue) { return theValue.toInt() != 0; }

  //! theDependents are enabled while theController's value passes theRule;
  //! told in this order at every stored change of theController, after the
  //! rules declared before for it.
  void addDependency(const char* theController, std::initializer_list<const char*> theDependents, EnableRule theRule);

  //! Disabled argument for a dependent declared now: 0 when theController's
  //! current value passes theRule, else 1.
  int disabledUnless(const char* theController, EnableRule theRule) const;

  void addGroup(const QString& theId, const TCollection_AsciiString& theTitle);
  void addSwitch(PersistentSettings::Storage theStorage, const QString& theId, const TCollection_AsciiString& theTitle,
                 bool theDefault, int theDisabled = 0, int theAdvancedMode = 0);
  void addColor(PersistentSettings::Storage theStorage, const QString& theId, const TCollection_AsciiString& theTitle,
                const QColor& theDefault);
  void addEnum(PersistentSettings::Storage theStorage, const QString& theId, const TCollection_AsciiString& theTitle,
               const opencascade::handle<OptionValueTitles>& theValueTitles, int theDefaultIndex, int theDisabled = 0,
               int theAdvancedMode = 0);
  void addRange(PersistentSettings::Storage theStorage, const QString& theId, const TCollection_AsciiString& theTitle,
                int theDefault, int theMinimum, int theMaximum, int theDisabled = 0, int theAdvancedMode = 0);

private:
  //! Item of a valid row; null otherwise.
  OptionItem* itemAt(int theRow);
  const OptionItem* itemAt(int theRow) const;

  //! Adds the item unless its id is declared already.
  void addItem(const OptionItem& theItem);

  //! A stored integer within [theMin, theMax], else the default, which is
  //! then written back with a message naming the kind and the option.
  int readBoundedInt(PersistentSettings::Storage theStorage, const QString& theId, int theDefault, int theMin,
                     int theMax, const char* theKind);

  //! theValue converted to the type of the item's kind; false when it has
  //! none or lies outside the item's range.
  bool toItemValue(const OptionItem& theItem, const QVariant& theValue, QVariant& theResult) const;
  //! The item's stored value, converted to its kind; its default when none
  //! is stored or the stored one does not convert.
  void readStoredValue(OptionItem& theItem) const;

  bool setItemValue(int theRow, const QVariant& theValue);

private:
  //! Rows enabled by a controlling option's value.
  struct Dependency
  {
    QString Controller;
    std::vector<QString> Dependents;
    EnableRule IsEnabled;
  };

  //! Enables or disables the dependents of theId by its new value.
  void applyDependencies(const QString& theId, const QVariant& theValue);

  PersistentSettings* mySettings;         //!< not owned; the QObject parent
  std::vector<Dependency> myDependencies; //!< declared by the constructors
  OptionMap myOptions;
  bool myIsCurrentIndexBlocked;
};

#endif
