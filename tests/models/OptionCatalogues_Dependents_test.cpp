// Options that enable others: the states read at start and those that
// follow a change.

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"

#include "common/RecordingPrinter.h"
#include "services/LangController.h"
#include "services/StorageData.h"
#include "support/ModelsTestSupport.h"
#include "support/OptionCataloguesFixture.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OptionCataloguesFixture;

namespace
{
  //! Options and whether they are enabled, in a given state of the one that
  //! controls them: the same whether the state was read at start or set.
  using EnabledStates = std::vector<std::pair<const char*, bool>>;

  const EnabledStates HIGHLIGHT_OFF = {{"isDynHighlightPopup", false},
                                       {"isDynHighlightTrace", false},
                                       {"dynHighlightMode", false},
                                       {"selHighlightMode", true}};
  const EnabledStates RAY_TRACED = {{"isAdaptiveRayTraceAA", true}, {"isReflectionRender", true},
                                    {"isShadowRender", true},       {"raytracingDepth", true},
                                    {"pathTracingMin", false},      {"pathTracingMax", false},
                                    {"isTwoSidedBsdf", false},      {"isAdaptiveScreenSampling", false}};
  const EnabledStates PATH_TRACED = {{"isAdaptiveRayTraceAA", false}, {"isReflectionRender", false},
                                     {"isShadowRender", false},       {"raytracingDepth", true},
                                     {"pathTracingMin", true},        {"pathTracingMax", true},
                                     {"isTwoSidedBsdf", true},        {"isAdaptiveScreenSampling", true}};
} // namespace

TEST_F(OptionCataloguesTest, StoredControllingValuesDecideEnabledStatesAtStart)
{
  struct Case
  {
    Page Which;
    const char* Ini;
    EnabledStates Enabled;
  };
  const Case aCases[] = {
    {General, "isHighLight=false\n", HIGHLIGHT_OFF},
    {Visualization, "supersamplingMode=1\n", {{"antialiasingMode", false}}},
    {Visualization,
     "toEnableOit=true\nisPerspective=true\ntoShowCapping=true\n",
     {{"weightOitDepthFactor", true},
      {"fieldOfView", true},
      {"cullingDistance", true},
      {"isCappingWithTexture", true},
      {"isCappingGlobalMaterial", true}}},
    {Visualization, "stereoMode=4\n", {{"stereoOutRev", true}, {"stereoCamIOD", true}, {"stereoCamZFocus", true}}},
    {Visualization, "raytracingRender=1\n", RAY_TRACED},
    {Visualization, "raytracingRender=2\n", PATH_TRACED},
  };
  for (const Case& aCase : aCases)
  {
    std::unique_ptr<OptionListModel> aPage = makePage(aCase.Which, aCase.Ini);
    for (const auto& anExpected : aCase.Enabled)
    {
      EXPECT_EQ(isEnabled(*aPage, anExpected.first), anExpected.second) << aCase.Ini << anExpected.first;
    }
  }
}

TEST_F(OptionCataloguesTest, ChangingAControllingOptionEnablesItsDependentsOnly)
{
  struct Step
  {
    Page Which;
    const char* Id;
    QVariant Value;
    EnabledStates Enabled;
  };
  const EnabledStates RT_OFF = {{"isAdaptiveRayTraceAA", false}, {"isReflectionRender", false},
                                {"isShadowRender", false},       {"raytracingDepth", false},
                                {"pathTracingMin", false},       {"pathTracingMax", false},
                                {"isTwoSidedBsdf", false},       {"isAdaptiveScreenSampling", false}};
  // Steps run in order on one page per kind.
  const Step aSteps[] = {
    {General, "isHighLight", false, HIGHLIGHT_OFF},
    {General,
     "isHighLight",
     true,
     {{"isDynHighlightPopup", true}, {"isDynHighlightTrace", true}, {"dynHighlightMode", true}}},
    {Visualization, "raytracingRender", 1, RAY_TRACED},
    {Visualization, "raytracingRender", 2, PATH_TRACED},
    {Visualization, "raytracingRender", 0, RT_OFF},
    {Visualization, "stereoMode", 9, {{"stereoOutRev", true}, {"stereoCamIOD", true}, {"stereoCamZFocus", true}}},
    {Visualization, "stereoMode", 0, {{"stereoOutRev", false}, {"stereoCamIOD", false}, {"stereoCamZFocus", false}}},
    {Visualization, "supersamplingMode", 4, {{"antialiasingMode", false}}},
    {Visualization, "supersamplingMode", 3, {{"antialiasingMode", true}}},
    {Visualization, "isPerspective", true, {{"fieldOfView", true}, {"cullingDistance", true}, {"cullingSize", true}}},
    {Visualization, "toEnableOit", true, {{"weightOitDepthFactor", true}}},
    {Visualization, "toShowCapping", true, {{"isCappingWithTexture", true}, {"isCappingGlobalMaterial", true}}},
    {Visualization, "toShowCapping", false, {{"isCappingWithTexture", false}, {"isCappingGlobalMaterial", false}}},
  };
  std::unique_ptr<OptionListModel> aGeneral = makePage(General);
  std::unique_ptr<OptionListModel> aVisual = makePage(Visualization);
  for (const Step& aStep : aSteps)
  {
    OptionListModel& aPage = aStep.Which == General ? *aGeneral : *aVisual;
    ASSERT_TRUE(aPage.setOptionValue(aStep.Id, aStep.Value)) << aStep.Id;
    for (const auto& anExpected : aStep.Enabled)
    {
      EXPECT_EQ(isEnabled(aPage, anExpected.first), anExpected.second)
        << aStep.Id << "=" << aStep.Value.toString().toStdString() << ": " << anExpected.first;
    }
  }

  // Switching highlighting on tells the dependents in their listed order, and
  // disabling a dependent keeps its value.
  ASSERT_TRUE(aGeneral->setOptionValue("dynHighlightMode", 0));
  ASSERT_TRUE(aGeneral->setOptionValue("isHighLight", false));
  QSignalSpy aSpy(aGeneral.get(), &QAbstractItemModel::dataChanged);
  ASSERT_TRUE(aGeneral->setOptionValue("isHighLight", true));
  QStringList anOrder;
  for (const QList<QVariant>& aSignal : aSpy)
  {
    if (aSignal.at(2).value<QVector<int>>() == QVector<int>{OptionListModel::EnabledRole})
    {
      anOrder.append(aSignal.at(0).toModelIndex().data(OptionListModel::IDRole).toString());
    }
  }
  EXPECT_EQ(anOrder, QStringList({"dynHighlightMode", "isDynHighlightPopup", "isDynHighlightTrace"}));
  EXPECT_EQ(aGeneral->getOptionValue("dynHighlightMode"), QVariant(0));

  // A role other than the value, and a row outside the page, change nothing else.
  EXPECT_TRUE(
    aVisual->setData(aVisual->index(aVisual->rowOf("stereoMode"), 0), QString("x"), OptionListModel::DescrRole));
  EXPECT_FALSE(isEnabled(*aVisual, "stereoOutRev"));
  EXPECT_FALSE(aVisual->setData(aVisual->index(aVisual->rowCount(), 0), 1, OptionListModel::ValueRole));
}
