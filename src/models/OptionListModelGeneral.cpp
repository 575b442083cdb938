#include "models/OptionListModelGeneral.h"

#include "models/OptionIds.h"
#include "services/LangController.h"
#include "services/StorageData.h"

#include <QCoreApplication>

OptionListModelGeneral::OptionListModelGeneral(PersistentSettings* theSettings, const LangController* theLang)
: OptionListModel(theSettings)
{
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  addDependency(OptionIds::IsHighLight,
                {OptionIds::DynHighlightMode, OptionIds::IsDynHighlightPopup, OptionIds::IsDynHighlightTrace}, IsOn);

  // The language is stored by the language controller under its own key:
  // this row only shows and chooses it. A stored value is still checked
  // against the list; then the row holds the language in use, and the
  // default -1 keeps restoreSettings from touching it.
  const QStringList aLanguages = theLang != nullptr ? theLang->languages() : QStringList(QStringLiteral("English"));
  const int aCurrentLanguage = theLang != nullptr ? theLang->currentIndex() : 0;
  opencascade::handle<OptionValueTitles> aLangTitles = new OptionValueTitles(0, aLanguages.size() - 1);
  for (int anIndex = 0; anIndex < aLanguages.size(); ++anIndex)
  {
    aLangTitles->ChangeValue(anIndex) = aLanguages.at(anIndex).toUtf8().constData();
  }
  addEnum(L, OptionIds::LangEnum, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Language"), aLangTitles,
          aCurrentLanguage);
  if (OptionItem* aLangItem = findOption(OptionIds::LangEnum))
  {
    aLangItem->myValue = QVariant(int(aCurrentLanguage));
    aLangItem->myDefaultValue = QVariant(int(-1));
  }

  addEnum(R, OptionIds::BackgroundMode, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Viewer background"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Gray"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Gradient")}),
          0);
  addSwitch(R, OptionIds::ToWriteLogFile, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Write log file"), false);
  if (OptionItem* aLogItem = findOption(OptionIds::ToWriteLogFile))
  {
    aLogItem->myDescription = QString::fromLocal8Bit(StorageData::logFilePath().c_str());
  }
  addSwitch(R, OptionIds::ToShowTrihedron, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Show trihedron"), true);

  addGroup(OptionIds::GroupInteraction, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Interaction"));
  addSwitch(R, OptionIds::IsAutoSync, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Auto-sync with assembly tree"),
            false);
  addSwitch(R, OptionIds::ZRotation, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Enable z-rotation"), false);
  addRange(L, OptionIds::OrbitAccel, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Accelerate rotation (Orbit view), %"),
           300, 0, 500);
  addRange(L, OptionIds::MouseAccel,
           QT_TRANSLATE_NOOP("OptionListModelGeneral", "Mouse input sensitivity (First Person), %"), 100, 0, 500);
  addSwitch(R, OptionIds::ToUseRawMouseInput, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Use RAW mouse input"), true);
  addEnum(L, OptionIds::RotateMode, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rotate around point"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Active"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Picked"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Picked center"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Camera at"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Scene center")}),
          0);
  addSwitch(L, OptionIds::IsHighLight, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Dynamic selection highlight"),
            true);
  const int isNoHighlight = getOptionValue(OptionIds::IsHighLight).toBool() ? 0 : 1;
  addSwitch(L, OptionIds::IsDynHighlightPopup,
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "Pop-up highlighting of detected parts"), false, isNoHighlight);
  addSwitch(L, OptionIds::IsDynHighlightTrace,
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Show diagnostic info within dynamic highlighting"),
            false, isNoHighlight, 1);
  opencascade::handle<OptionValueTitles> aHighlightModes =
    MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Wireframe"),
                QT_TRANSLATE_NOOP("OptionListModelGeneral", "As display mode")});
  addEnum(L, OptionIds::DynHighlightMode, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Highlighting of detected parts"),
          aHighlightModes, 1, isNoHighlight);
  addEnum(L, OptionIds::SelHighlightMode, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Highlighting of selected parts"),
          aHighlightModes, 1);
  addEnum(R, OptionIds::AnimDelay1, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Animated transaction duration, ms"),
          MakeTitles({"0", "50", "100", "200", "500", "1000"}), 2);

  addGroup(OptionIds::GroupPerf, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Performance counters"));
  addSwitch(R, OptionIds::ToShowOsdPerf, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Show performance counters"),
            false);
  addSwitch(R, OptionIds::OsdPerfFps, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Framerate"), true);
  addSwitch(R, OptionIds::OsdPerfCpu, QT_TRANSLATE_NOOP("OptionListModelGeneral", "CPU (rendering thread)"), true);
  addSwitch(R, OptionIds::OsdPerfLayers, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered layers"), false);
  addSwitch(R, OptionIds::OsdPerfStructs, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered structures"), false);
  addSwitch(R, OptionIds::OsdPerfGroups, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered primitive groups"),
            false);
  addSwitch(R, OptionIds::OsdPerfArrays, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered primitive arrays"),
            false);
  addSwitch(R, OptionIds::OsdPerfTris, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered triangles"), false);
  addSwitch(R, OptionIds::OsdPerfPnts, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered points"), false);
  addSwitch(R, OptionIds::OsdPerfMem, QT_TRANSLATE_NOOP("OptionListModelGeneral", "GPU memory usage"), false);

  addGroup(OptionIds::GroupAdvanced, QT_TRANSLATE_NOOP("OptionListModelGeneral", "Advanced"));
  addSwitch(R, OptionIds::IsVerboseOutput,
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "Verbose output (log extra messages)"), false);
  addSwitch(L, OptionIds::ToUseFfp,
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Use deprecated OpenGL Fixed-Function-Pipeline"),
            false, 0, 1);
  addSwitch(L, OptionIds::ToDebugGl,
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Create debug OpenGL context"), false, 0, 1);
  addSwitch(L, OptionIds::ToDebugGlsl, QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] GLSL warnings log"),
            false, 0, 1);
  addSwitch(
    L, OptionIds::IsContinuousRedraw,
    QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Continuous rendering without immediate buffer caching"),
    false, 0, 1);
}
