#include "product/OptionListModel_vmx.h"

#include "models/OptionIds.h"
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
  addDependency(OptionIds::StereoMode, {OptionIds::StereoOutRev, OptionIds::StereoCamIOD, OptionIds::StereoCamZFocus},
                IsNotZero);
  addDependency(OptionIds::ToShowCapping, {OptionIds::IsCappingWithTexture}, IsOn);
  addDependency(OptionIds::ToShowOsdPerf, {OptionIds::OsdPerfFps, OptionIds::OsdPerfCpu}, IsOn);

  addGroup(OptionIds::GroupVisGeneral, QT_TRANSLATE_NOOP("OptionListModel_vmx", "General"));
  addSwitch(L, OptionIds::IsPerspective, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Perspective mode"), false);
  addEnum(
    L, OptionIds::QualityOptions, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Graphical Quality"),
    MakeTitles({QT_TRANSLATE_NOOP("OptionListModel_vmx", "Auto"), QT_TRANSLATE_NOOP("OptionListModel_vmx", "Minimum"),
                QT_TRANSLATE_NOOP("OptionListModel_vmx", "Medium"), QT_TRANSLATE_NOOP("OptionListModel_vmx", "Good"),
                QT_TRANSLATE_NOOP("OptionListModel_vmx", "Best")}),
    GraphicalQuality_Best);
  addSwitch(L, OptionIds::ToAssociateFileTypes, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Associate file types"),
            false);
  addSwitch(R, OptionIds::ToWriteLogFile, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Write log file"), false);
  // The settings window shows where the log goes.
  findOption(OptionIds::ToWriteLogFile)->myDescription = QString::fromUtf8(StorageData::logFilePath().c_str());

  addGroup(OptionIds::GroupVisExtra, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Clipping planes"));
  addSwitch(L, OptionIds::ToShowCapping, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Show capping"), false);
  addSwitch(L, OptionIds::IsCappingWithTexture,
            QT_TRANSLATE_NOOP("OptionListModel_vmx", "Enable hatch texture on capping"), true,
            disabledUnless(OptionIds::ToShowCapping, IsOn));

  addGroup(OptionIds::GroupVisStereo, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output"));
  addEnum(L, OptionIds::StereoMode, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereo output mode"),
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
  const int isNoStereo = disabledUnless(OptionIds::StereoMode, IsNotZero);
  addSwitch(L, OptionIds::StereoOutRev,
            QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic output, reverse Left/Right"), false, isNoStereo);
  addRange(L, OptionIds::StereoCamIOD, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, IOD [%]"), 30, 1,
           100, isNoStereo);
  addRange(L, OptionIds::StereoCamZFocus, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Stereoscopic camera, ZFocus"), 50,
           1, 100, isNoStereo);

  addGroup(OptionIds::GroupPerf, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Performance counters"));
  addSwitch(L, OptionIds::ToShowOsdPerf, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Show performance counters"), false);
  const int isNoCounters = disabledUnless(OptionIds::ToShowOsdPerf, IsOn);
  addSwitch(L, OptionIds::OsdPerfFps, QT_TRANSLATE_NOOP("OptionListModel_vmx", "Framerate"), true, isNoCounters);
  addSwitch(L, OptionIds::OsdPerfCpu, QT_TRANSLATE_NOOP("OptionListModel_vmx", "CPU (rendering thread)"), true,
            isNoCounters);
}
