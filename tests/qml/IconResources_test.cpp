// The icons and images compiled into the program: every entry of the icon
// lists is in the resources, rendered PNGs have their listed sizes and draw
// something, every SVG master is one Qt can draw, and every image path the
// QML names literally exists.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <gtest/gtest.h>

namespace
{
  //! One line of an icon list: resource path, master and, for a rendered
  //! PNG, its size.
  struct IconEntry
  {
    QString list;
    QString alias;
    QString master;
    QSize size;
  };

  QString resourcesDir() { return QStringLiteral(VMX_SOURCE_DIR "/src/resources"); }

  std::vector<IconEntry> readIconLists()
  {
    std::vector<IconEntry> anEntries;
    const QDir aDir(resourcesDir() + "/icons");
    for (const QString& aName : aDir.entryList({"*.icons"}, QDir::Files, QDir::Name))
    {
      QFile aFile(aDir.filePath(aName));
      if (!aFile.open(QIODevice::ReadOnly | QIODevice::Text))
      {
        ADD_FAILURE() << "cannot read " << aName.toStdString();
        continue;
      }
      QTextStream aStream(&aFile);
      while (!aStream.atEnd())
      {
        QString aLine = aStream.readLine();
        aLine = aLine.left(aLine.indexOf('#') >= 0 ? aLine.indexOf('#') : aLine.size()).trimmed();
        if (aLine.isEmpty())
        {
          continue;
        }
        const QStringList aFields = aLine.split(QRegularExpression("\\s+"));
        IconEntry anEntry{aName, aFields.value(0), aFields.value(1), QSize()};
        if (aFields.size() == 4)
        {
          anEntry.size = QSize(aFields.at(2).toInt(), aFields.at(3).toInt());
        }
        anEntries.push_back(anEntry);
      }
    }
    return anEntries;
  }

  bool drawsPixels(const QImage& theImage)
  {
    const QImage anImage = theImage.convertToFormat(QImage::Format_ARGB32);
    for (int aY = 0; aY < anImage.height(); ++aY)
    {
      for (int aX = 0; aX < anImage.width(); ++aX)
      {
        if (qAlpha(anImage.pixel(aX, aY)) != 0)
        {
          return true;
        }
      }
    }
    return false;
  }

  //! The SVG drawn at its own size; null when Qt cannot read it.
  QImage renderSvg(const QString& thePath)
  {
    QSvgRenderer aRenderer(thePath);
    if (!aRenderer.isValid() || aRenderer.defaultSize().isEmpty())
    {
      return QImage();
    }
    QImage anImage(aRenderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    anImage.fill(Qt::transparent);
    QPainter aPainter(&anImage);
    aRenderer.render(&aPainter);
    return anImage;
  }

  TEST(IconResources, EveryListedIconIsCompiledIn)
  {
    const std::vector<IconEntry> anEntries = readIconLists();
    ASSERT_FALSE(anEntries.empty());
    for (const IconEntry& anEntry : anEntries)
    {
      SCOPED_TRACE((anEntry.list + ": " + anEntry.alias).toStdString());
      const QString aResource = ":/" + anEntry.alias;
      ASSERT_TRUE(QFile::exists(aResource));
      if (anEntry.master.endsWith(".svg"))
      {
        const QImage aMaster = renderSvg(resourcesDir() + "/" + anEntry.master);
        ASSERT_FALSE(aMaster.isNull()) << "not an SVG Qt can draw: " << anEntry.master.toStdString();
        EXPECT_TRUE(drawsPixels(aMaster)) << "the master draws nothing";
      }
      if (anEntry.size.isValid())
      {
        const QImage anImage(aResource);
        ASSERT_FALSE(anImage.isNull());
        EXPECT_EQ(anImage.size(), anEntry.size);
        EXPECT_TRUE(drawsPixels(anImage));
      }
      else if (aResource.endsWith(".svg"))
      {
        EXPECT_TRUE(drawsPixels(renderSvg(aResource)));
      }
    }
  }

  //! Image paths written out whole in a QML text ("qrc:///icons/a.png");
  //! paths put together at run time are not literal and are left out.
  QStringList literalImagePaths(const QString& theQml)
  {
    static const QRegularExpression THE_PATH("\"(?:qrc:)?/*((?:icons|images|materials)/[^\"\\s]+\\.(?:png|svg|jpg))\"");
    QStringList aPaths;
    QRegularExpressionMatchIterator aMatches = THE_PATH.globalMatch(theQml);
    while (aMatches.hasNext())
    {
      aPaths << aMatches.next().captured(1);
    }
    return aPaths;
  }

  TEST(IconResources, LiteralPathsAreFoundInQml)
  {
    const QString aQml = "source: \"qrc:///icons/vmx/a.png\"\n"
                         "source: \"qrc:/images/b.svg\"\n"
                         "source: \"qrc:///icons/c_\" + name + \".png\"\n"
                         "text: \"icons\"\n";
    EXPECT_EQ(literalImagePaths(aQml), (QStringList{"icons/vmx/a.png", "images/b.svg"}));
  }

  TEST(IconResources, EveryImageTheQmlNamesExists)
  {
    const QDir aDir(QStringLiteral(VMX_SOURCE_DIR "/src/qml"));
    int aCount = 0;
    for (const QString& aName : aDir.entryList({"*.qml"}, QDir::Files, QDir::Name))
    {
      QFile aFile(aDir.filePath(aName));
      ASSERT_TRUE(aFile.open(QIODevice::ReadOnly | QIODevice::Text)) << aName.toStdString();
      for (const QString& aPath : literalImagePaths(QString::fromUtf8(aFile.readAll())))
      {
        ++aCount;
        EXPECT_TRUE(QFile::exists(":/" + aPath)) << aName.toStdString() << ": " << aPath.toStdString();
      }
    }
    EXPECT_GT(aCount, 0);
  }
}
