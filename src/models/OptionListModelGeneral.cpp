#include "models/OptionListModelGeneral.h"

#include "services/LangController.h"
#include "services/StorageData.h"

#include <QCoreApplication>

OptionListModelGeneral::OptionListModelGeneral(PersistentSettings* theSettings, const LangController* theLang)
: OptionListModel(theSettings)
{
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  addDependency("isHighLight", {"dynHighlightMode", "isDynHighlightPopup", "isDynHighlightTrace"}, IsOn);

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
  addEnum(L, "langEnum", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Language"), aLangTitles, aCurrentLanguage);
  if (OptionItem* aLangItem = findOption("langEnum"))
  {
    aLangItem->myValue = QVariant(int(aCurrentLanguage));
    aLangItem->myDefaultValue = QVariant(int(-1));
  }

  addEnum(R, "backgroundMode", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Viewer background"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Gray"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Gradient")}),
          0);
  addSwitch(R, "toWriteLogFile", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Write log file"), false);
  if (OptionItem* aLogItem = findOption("toWriteLogFile"))
  {
    aLogItem->myDescription = QString::fromLocal8Bit(StorageData::logFilePath().c_str());
  }
  addSwitch(R, "toShowTrihedron", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Show trihedron"), true);

  addGroup("groupInteraction", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Interaction"));
  addSwitch(R, "isAutoSync", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Auto-sync with assembly tree"), false);
  addSwitch(R, "zRotation", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Enable z-rotation"), false);
  addRange(L, "orbitAccel", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Accelerate rotation (Orbit view), %"), 300, 0,
           500);
  addRange(L, "mouseAccel", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Mouse input sensitivity (First Person), %"),
           100, 0, 500);
  addSwitch(R, "toUseRawMouseInput", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Use RAW mouse input"), true);
  addEnum(L, "rotateMode", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rotate around point"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Active"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Picked"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Picked center"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Camera at"),
                      QT_TRANSLATE_NOOP("OptionListModelGeneral", "Scene center")}),
          0);
  addSwitch(L, "isHighLight", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Dynamic selection highlight"), true);
  const int isNoHighlight = getOptionValue("isHighLight").toBool() ? 0 : 1;
  addSwitch(L, "isDynHighlightPopup",
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "Pop-up highlighting of detected parts"), false, isNoHighlight);
  addSwitch(L, "isDynHighlightTrace",
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Show diagnostic info within dynamic highlighting"),
            false, isNoHighlight, 1);
  opencascade::handle<OptionValueTitles> aHighlightModes =
    MakeTitles({QT_TRANSLATE_NOOP("OptionListModelGeneral", "Wireframe"),
                QT_TRANSLATE_NOOP("OptionListModelGeneral", "As display mode")});
  addEnum(L, "dynHighlightMode", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Highlighting of detected parts"),
          aHighlightModes, 1, isNoHighlight);
  addEnum(L, "selHighlightMode", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Highlighting of selected parts"),
          aHighlightModes, 1);
  addEnum(R, "animDelay1", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Animated transaction duration, ms"),
          MakeTitles({"0", "50", "100", "200", "500", "1000"}), 2);

  addGroup("groupPerf", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Performance counters"));
  addSwitch(R, "toShowOsdPerf", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Show performance counters"), false);
  addSwitch(R, "osdPerfFps", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Framerate"), true);
  addSwitch(R, "osdPerfCpu", QT_TRANSLATE_NOOP("OptionListModelGeneral", "CPU (rendering thread)"), true);
  addSwitch(R, "osdPerfLayers", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered layers"), false);
  addSwitch(R, "osdPerfStructs", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered structures"), false);
  addSwitch(R, "osdPerfGroups", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered primitive groups"), false);
  addSwitch(R, "osdPerfArrays", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered primitive arrays"), false);
  addSwitch(R, "osdPerfTris", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered triangles"), false);
  addSwitch(R, "osdPerfPnts", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Rendered points"), false);
  addSwitch(R, "osdPerfMem", QT_TRANSLATE_NOOP("OptionListModelGeneral", "GPU memory usage"), false);

  addGroup("groupAdvanced", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Advanced"));
  addSwitch(R, "isVerboseOutput", QT_TRANSLATE_NOOP("OptionListModelGeneral", "Verbose output (log extra messages)"),
            false);
  addSwitch(L, "toUseFfp",
            QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Use deprecated OpenGL Fixed-Function-Pipeline"),
            false, 0, 1);
  addSwitch(L, "toDebugGl", QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Create debug OpenGL context"),
            false, 0, 1);
  addSwitch(L, "toDebugGlsl", QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] GLSL warnings log"), false, 0, 1);
  addSwitch(
    L, "isContinuousRedraw",
    QT_TRANSLATE_NOOP("OptionListModelGeneral", "[Advanced] Continuous rendering without immediate buffer caching"),
    false, 0, 1);
}

