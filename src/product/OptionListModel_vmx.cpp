#include "product/OptionListModel_vmx.h"

#include "services/StorageData.h"

#include <QCoreApplication>

OptionListModel_vmx::OptionListModel_vmx(PersistentSettings* theSettings)
: OptionListModel(theSettings)
{
  if (theSettings == nullptr)
  {
    return;
  }
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  addDependency("stereoMode", {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"}, IsNotZero);
  addDependency("toShowCapping", {"isCappingWithTexture"}, IsOn);
  addDependency("toShowOsdPerf", {"osdPerfFps", "osdPerfCpu"}, IsOn);

  addGroup("groupVisGeneral", QT_TRANSLATE_NOOP("OptionListModel_vmx", "General"));
  addSwitch(L, "isPerspective", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Perspective mode"), false);
  addEnum(
    L, "QualityOptions", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Graphical Quality"),
    MakeTitles({QT_TRANSLATE_NOOP("OptionListModel_vmx", "Auto"), QT_TRANSLATE_NOOP("OptionListModel_vmx", "Minimum"),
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
            true, disabledUnless("toShowCapping", IsOn));

  addGroup("groupVisStereo", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output"));
  addEnum(L, "stereoMode", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereo output mode"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModel_vmx", "Off"),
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
  const int isNoStereo = disabledUnless("stereoMode", IsNotZero);
  addSwitch(L, "stereoOutRev", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output, reverse Left/Right"),
            false, isNoStereo);
  addRange(L, "stereoCamIOD", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, IOD [%]"), 30, 1, 100,
           isNoStereo);
  addRange(L, "stereoCamZFocus", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, ZFocus"), 50, 1, 100,
           isNoStereo);

  addGroup("groupPerf", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Performance counters"));
  addSwitch(L, "toShowOsdPerf", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Show performance counters"), false);
  const int isNoCounters = disabledUnless("toShowOsdPerf", IsOn);
  addSwitch(L, "osdPerfFps", QT_TRANSLATE_NOOP("OptionListModel_vmx", "Framerate"), true, isNoCounters);
  addSwitch(L, "osdPerfCpu", QT_TRANSLATE_NOOP("OptionListModel_vmx", "CPU (rendering thread)"), true, isNoCounters);
}

