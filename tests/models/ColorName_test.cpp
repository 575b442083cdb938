#include "models/ColorName.h"

#include "support/ModelsTestSupport.h"

#include <Quantity_Color.hxx>

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
  //! Answers "RED" in two contexts with different texts and records what the
  //! "ColorName" look-up asked for.
  class RedTranslator : public QTranslator
  {
  public:
    QString translate(const char* theContext, const char* theSource, const char* theDisambiguation,
                      int theCount) const override
    {
      if (std::string(theSource) != "RED")
      {
        return QString();
      }
      if (std::string(theContext) == "ColorName")
      {
        myDisambiguation = theDisambiguation != nullptr ? theDisambiguation : "";
        myCount = theCount;
        return QStringLiteral("ROT");
      }
      return QStringLiteral("wrong context");
    }

    bool isEmpty() const override { return false; }

    mutable std::string myDisambiguation = "not asked";
    mutable int myCount = 0;
  };
}

// Every colour OCCT knows has its own name, the one OCCT gives it except for
// the four names that carry their family's digit.
TEST(ColorName, EveryColourHasItsOwnName)
{
  QSet<QString> aSeen;
  for (int aValue = 0; aValue <= int(Quantity_NOC_WHITE); ++aValue)
  {
    const Quantity_NameOfColor aColor = Quantity_NameOfColor(aValue);
    QString anExpected = QString::fromLatin1(Quantity_Color::StringName(aColor));
    if (aColor == Quantity_NOC_BLUE || aColor == Quantity_NOC_CYAN || aColor == Quantity_NOC_LIGHTCYAN
        || aColor == Quantity_NOC_MAGENTA)
    {
      anExpected += "1";
    }
    const QString aName = colorName(unsigned(aValue));
    EXPECT_FALSE(aName.isEmpty()) << aValue;
    EXPECT_EQ(aName, anExpected) << aValue;
    EXPECT_FALSE(aSeen.contains(aName)) << aName.toStdString() << " names two colours";
    aSeen.insert(aName);
  }
}

TEST(ColorName, NamedByEnumeratorAndNothingPastTheLast)
{
  struct Case
  {
    unsigned int Value;
    const char* Name;
  };
  const Case THE_CASES[] = {
    {Quantity_NOC_BLACK, "BLACK"},       {Quantity_NOC_WHITE, "WHITE"},
    {Quantity_NOC_RED, "RED"},           {Quantity_NOC_RED1, "RED"}, // an alias of RED
    {Quantity_NOC_GRAY75, "GRAY75"},     {Quantity_NOC_GRAY80, "GRAY80"},
    {Quantity_NOC_YELLOW, "YELLOW"},     {Quantity_NOC_BLUE, "BLUE1"},
    {Quantity_NOC_MAGENTA1, "MAGENTA1"}, {Quantity_NOC_LIGHTCYAN, "LIGHTCYAN1"},
    {Quantity_NOC_WHITE + 1, ""},        {UINT_MAX, ""},
  };
  for (const Case& aCase : THE_CASES)
  {
    const QString aName = colorName(aCase.Value);
    EXPECT_EQ(aName, QString::fromLatin1(aCase.Name)) << aCase.Value;
    EXPECT_EQ(aName.isNull(), *aCase.Name == '\0') << "nothing past the last colour is a null string";
  }
}

TEST(ColorName, TranslatedInItsOwnContext)
{
  ModelsTestSupport::EnsureApp();
  RedTranslator aTranslator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&aTranslator));
  const QString aRed = colorName(Quantity_NOC_RED);
  const QString aGreen = colorName(Quantity_NOC_GREEN);
  QCoreApplication::removeTranslator(&aTranslator);

  EXPECT_EQ(aRed, QString("ROT"));
  EXPECT_EQ(aTranslator.myDisambiguation, "");
  EXPECT_EQ(aTranslator.myCount, -1);
  EXPECT_EQ(aGreen, QString("GREEN")) << "without a translation the source text stays";
  EXPECT_EQ(colorName(Quantity_NOC_RED), QString("RED")) << "the translator is gone";
  EXPECT_EQ(ColorName::tr("RED"), QString("RED"));
}
