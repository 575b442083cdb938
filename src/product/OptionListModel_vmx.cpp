#include "product/OptionListModel_vmx.h"

#include "services/StorageData.h"

#include <QCoreApplication>

#include <initializer_list>

namespace
{
  opencascade::handle<OptionValueTitles> makeTitles(std::initializer_list<const char*> theTitles)
  {
    opencascade::handle<OptionValueTitles> anArray = new OptionValueTitles(0, int(theTitles.size()) - 1);
    int anIndex = 0;
    for (const char* aTitle : theTitles)
    {
      anArray->ChangeValue(anIndex++) = aTitle;
    }
    return anArray;
  }

  bool asBool(const QVariant& theValue) { return theValue.toBool(); }
  bool isNotZero(const QVariant& theValue) { return theValue.toInt() != 0; }

  //! Options enabled only while the controlling option's value passes the rule.
  struct Dependency
  {
    const char* Controller;
    const char* Dependents[3]; //!< told in this order; unused entries null
    bool (*IsEnabled)(const QVariant& theValue);
  };

  const Dependency THE_DEPENDENCIES[] = {
    {"stereoMode", {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"}, isNotZero},
    {"toShowCapping", {"isCappingWithTexture"}, asBool},
    {"toShowOsdPerf", {"osdPerfFps", "osdPerfCpu"}, asBool},
  };
}

OptionListModel_vmx::OptionListModel_vmx(PersistentSettings* theSettings)
: OptionListModel(theSettings)
{
  if (theSettings == nullptr)
  {
    return;
  }
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  // Disabled argument of a dependent: from the controlling value just declared.
  auto disabledUnless = [this](const char* theController, bool (*theIsEnabled)(const QVariant&))
  { return theIsEnabled(getOptionValue(QString::fromLatin1(theController))) ? 0 : 1; };

  addGroup("groupVisGeneral", QT_TRANSLATE_NOOP("OptionListModel_vmx", "General"));
  addSwitch(L, "isPerspective", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Perspective mode"), false);
  addEnum(
    L, "QualityOptions", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Graphical Quality"),
    makeTitles({QT_TRANSLATE_NOOP("OptionListModel_vmx", "Auto"), QT_TRANSLATE_NOOP("OptionListModel_vmx", "Minimum"),
                QT_TRANSLATE_NOOP("OptionListModel_vmx", "Medium"), QT_TRANSLATE_NOOP("OptionListModel_vmx", "Good"),
                QT_TRANSLATE_NOOP("OptionListModel_vmx", "Best")}),
    GraphicalQuality_Best);
  addSwitch(L, "toAssociateFileTypes", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Associate file types"), false);
  addSwitch(R, "toWriteLogFile", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Write log file"), false);
  // The settings window shows where the log goes.
  findOption("toWriteLogFile")->myDescription = QString::fromUtf8(StorageData::logFilePath().c_str());

  addGroup("groupVisExtra", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Clipping planes"));
  addSwitch(L, "toShowCapping", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Show capping"), false);
  addSwitch(L, "isCappingWithTexture", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Enable hatch texture on capping"),
            true, disabledUnless("toShowCapping", asBool));

  addGroup("groupVisStereo", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output"));
  addEnum(L, "stereoMode", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereo output mode"),
          makeTitles({QT_TRANSLATE_NOOP("OptionListModel_vmx", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Row-interlaced"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Column-interlaced"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "ChessBoard"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Anaglyph Red-Cyan"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Anaglyph Yellow-Blue"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Anaglyph Green-Magenta"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Side-by-side"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Over/Under"),
                      QT_TRANSLATE_NOOP("OptionListModel_vmx", "Shutter glasses")}),
          0);
  const int isNoStereo = disabledUnless("stereoMode", isNotZero);
  addSwitch(L, "stereoOutRev", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output, reverse Left/Right"),
            false, isNoStereo);
  addRange(L, "stereoCamIOD", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, IOD [%]"), 30, 1, 100,
           isNoStereo);
  addRange(L, "stereoCamZFocus", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, ZFocus"), 50, 1, 100,
           isNoStereo);

  addGroup("groupPerf", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Performance counters"));
  addSwitch(L, "toShowOsdPerf", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Show performance counters"), false);
  const int isNoCounters = disabledUnless("toShowOsdPerf", asBool);
  addSwitch(L, "osdPerfFps", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Framerate"), true, isNoCounters);
  addSwitch(L, "osdPerfCpu", QT_TRANSLATE_NOOP("OptionListModel_vmx", "CPU (rendering thread)"), true, isNoCounters);
}

bool OptionListModel_vmx::setData(const QModelIndex& theIndex, const QVariant& theValue, int theRole)
{
  if (!theIndex.isValid() || theIndex.row() < 0 || theIndex.row() >= rowCount())
  {
    return false;
  }
  if (!OptionListModel::setData(theIndex, theValue, theRole))
  {
    return false;
  }
  if (theRole != ValueRole)
  {
    return true;
  }
  const QString anId = data(theIndex, IDRole).toString();
  const QVariant aValue = data(theIndex, ValueRole);
  for (const Dependency& aDependency : THE_DEPENDENCIES)
  {
    if (anId != QLatin1String(aDependency.Controller))
    {
      continue;
    }
    const bool isEnabled = aDependency.IsEnabled(aValue);
    for (const char* aDependent : aDependency.Dependents)
    {
      if (aDependent == nullptr)
      {
        break;
      }
      setData(index(rowOf(QString::fromLatin1(aDependent)), 0), isEnabled, EnabledRole);
    }
  }
  return true;
}
