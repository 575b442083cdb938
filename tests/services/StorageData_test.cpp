#include "services/StorageData.h"

#include "support/ServicesTestEnvironment.h"

#include <OSD_Process.hxx>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace
{
  struct TextCase
  {
    const char* input;
    const char* expected;
  };

  QString utf8(const char* theText) { return QString::fromUtf8(theText); }

  // A path handed to QML as a URL must come back as the same path, however
  // QML spells the URL and whichever conversion the caller uses.
  TEST(StorageDataTest, FileUrlsOfAwkwardNamesComeBackAsTheirPaths)
  {
    const StorageData aData;
    const char* const aNames[] = {"/home/u/a b.step",
                                  "/home/u/a#b.step",
                                  "/home/u/what?.step",
                                  "/home/u/a%41.step",
                                  "/home/u/\xC3\xA9t\xC3\xA9.step",
                                  "/home/u/x #?%41 \xC3\xA9%2F/m.stl",
                                  "/home/u/100%.obj"};
    for (const char* aName : aNames)
    {
      const QString aPath = utf8(aName);
      const QUrl anUrl = QUrl::fromLocalFile(aPath);
      for (const QString& aText : {anUrl.toString(), QString::fromUtf8(anUrl.toEncoded())})
      {
        EXPECT_EQ(aData.decodePath(aData.removeProtoPrefix(aText)), aPath) << aText.toStdString();
        EXPECT_EQ(StorageData::urlToLocalPath(aText), aPath) << aText.toStdString();
      }
    }
  }

  TEST(StorageDataTest, DecodePathDecodesEachSequenceOnceAsUtf8)
  {
    const StorageData aData;
    const TextCase aCases[] = {
      {"a%2541", "a%41"}, // a decoded "%" does not start another sequence
      {"a%20b", "a b"},
      {"%2F%2f", "//"},             // any hexadecimal pair, either case
      {"%C3%A9", "\xC3\xA9"},       // UTF-8 bytes become one character
      {"\xC3\xA9%20", "\xC3\xA9 "}, // text already decoded stays as it is
      {"", ""},
      {"%", "%"},
      {"%4", "%4"},
      {"%zz", "%zz"},
      {"%41%", "A%"},
      {"a%FFb", "a%FFb"}, // not UTF-8: the "%" belongs to the name
      {"%C3", "%C3"},     // cut-off UTF-8 sequence
    };
    for (const TextCase& aCase : aCases)
    {
      EXPECT_EQ(aData.decodePath(utf8(aCase.input)), utf8(aCase.expected)) << aCase.input;
    }
  }

  TEST(StorageDataTest, RemoveProtoPrefixKeepsAbsoluteLocalPaths)
  {
    const StorageData aData;
    const TextCase aCases[] = {
      {"file:///home/u/a.step", "/home/u/a.step"},
      {"FILE:///tmp/a", "/tmp/a"},
      {"file:///tmp/x:///y", "/tmp/x:///y"},
      {"qrc:///icons/a.png", "icons/a.png"},
      {"smb://host/x", "//host/x"},
      {"http://x", "//x"},
      {"/home/u/a.step", "/home/u/a.step"},
      {"C:/a", "C:/a"},
      {"file:", "file:"},
      {"", ""},
    };
    for (const TextCase& aCase : aCases)
    {
      EXPECT_EQ(aData.removeProtoPrefix(utf8(aCase.input)), utf8(aCase.expected)) << aCase.input;
    }
  }

  TEST(StorageDataTest, InsertProtoPrefixMakesUrlsThatRemoveUndoes)
  {
    const StorageData aData;
    EXPECT_EQ(aData.insertProtoPrefix("/home/u/a.step", "file"), QString("file:///home/u/a.step"));
    EXPECT_EQ(aData.insertProtoPrefix("file:///C:/a", "file"), QString("file:///C:/a"));
    EXPECT_EQ(aData.insertProtoPrefix("C:/a", "file"), QString("file:///C:/a"));
    EXPECT_EQ(aData.removeProtoPrefix(aData.insertProtoPrefix("/home/u/a.step", "file")), QString("/home/u/a.step"));
  }

  TEST(StorageDataTest, UrlToLocalPathGivesAbsoluteLocalPaths)
  {
    const QString aCwd = QDir::currentPath();
    const struct
    {
      QString input;
      QString expected;
    } aCases[] = {
      {"file:///home/u/a.step", "/home/u/a.step"},
      {"file:///home/u/a%C3%A9.step", utf8("/home/u/a\xC3\xA9.step")},
      {"file:///tmp/a%20b", "/tmp/a b"},
      {"/home/u/a%41.step", "/home/u/a%41.step"}, // a plain path is taken literally
      {"a.step", aCwd + "/a.step"},
      {"", ""},
      {"file:", ""},
      {"http://x", aCwd + "/http:/x"},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(StorageData::urlToLocalPath(aCase.input), aCase.expected) << aCase.input.toStdString();
    }
  }

  TEST(StorageDataTest, SizesReadAsWholeUnits)
  {
    const StorageData aData;
    const struct
    {
      qlonglong size;
      const char* expected;
    } aCases[] = {
      {0, "0 b"},
      {1024, "1024 b"},
      {1025, "1 KiB"},
      {1048576, "1024 KiB"},
      {5368709120LL, "5 GiB"},
      {2199023255552LL, "2048 GiB"},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(aData.sizeAsStr(aCase.size), QString(aCase.expected)) << aCase.size;
    }

    QTemporaryDir aDir;
    ASSERT_TRUE(aDir.isValid());
    const QString aFile = aDir.filePath("five.bin");
    ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aFile, "12345"));
    EXPECT_EQ(aData.fileSize(aFile), QString("5 b"));
    EXPECT_EQ(aData.fileSize(QUrl::fromLocalFile(aFile).toString()), QString("5 b"));
    EXPECT_EQ(aData.fileSize(aDir.filePath("missing.bin")), QString("0 b"));
  }

  TEST(StorageDataTest, PathPartsAndParsing)
  {
    const StorageData aData;
    const TextCase aDirCases[] = {
      {"/", ""}, {"model.step", ""}, {"", ""}, {"/data/model.step", "/data"}, {"/model.step", "/"},
    };
    for (const TextCase& aCase : aDirCases)
    {
      EXPECT_EQ(aData.fileDirectory(aCase.input), QString(aCase.expected)) << aCase.input;
    }
    EXPECT_EQ(aData.fileName(""), QString());
    EXPECT_EQ(aData.fileName("/a/b.tar.gz"), QString("b.tar.gz"));
    EXPECT_EQ(aData.baseName("/a/b.tar.gz"), QString("b"));
    EXPECT_EQ(aData.fileExtension("/a/b.tar.gz"), QString("gz"));

    EXPECT_EQ(aData.parseItem("'a' 'b c'"), QStringList({"a", "b c"}));
    EXPECT_EQ(aData.parseItem(R"('it\'s' '')"), QStringList({R"(it\'s)", ""}));
    EXPECT_EQ(aData.parseItem("plain"), QStringList({"plain"}));
    EXPECT_EQ(aData.parseItem(""), QStringList({""}));

    EXPECT_TRUE(aData.isNumber("42"));
    EXPECT_TRUE(aData.isNumber("-7"));
    EXPECT_FALSE(aData.isNumber("1.5"));
    EXPECT_FALSE(aData.isNumber("0x10"));
    EXPECT_FALSE(aData.isNumber(""));
  }

  TEST(StorageDataTest, IsRelativeNeedsAFolderBoundary)
  {
    const StorageData aData;
    const struct
    {
      const char* root;
      const char* path;
      bool expected;
    } aCases[] = {
      {"file:///home/u/Data", "/home/u/data/x.step", true},
      {"/home/u/data", "/home/u/data", true},
      {"/home/u/data/", "/home/u/data/x", true},
      {"/home/u/data", "/home/u/data2/x.step", false},
      {"/home/u/data", "/home/u", false},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_EQ(aData.isRelative(aCase.root, aCase.path), aCase.expected) << aCase.root << " " << aCase.path;
    }
  }

  TEST(StorageDataTest, FoldersAndStorageList)
  {
    const StorageData aData;
    EXPECT_EQ(aData.urlPrefix(), QString("file:///"));
    EXPECT_EQ(aData.deviceStorage(), QString("/"));
    EXPECT_EQ(aData.placeInSharedFolder("/x"), QString());
    if (aData.resourcesStorage().isEmpty())
    {
      EXPECT_EQ(aData.translationsStorage(), QString("/translations"));
      EXPECT_EQ(aData.licenseStorage(), QUrl::fromLocalFile(""));
    }

    const QVariantList aMaps = aData.storageMapList();
    ASSERT_EQ(aMaps.size(), 4);
    const QVariantMap aRoot = aMaps.front().toMap();
    EXPECT_EQ(aRoot.value("mountPoint").toString(), QString("/"));
    EXPECT_EQ(aRoot.value("mountName").toString(), QString("/"));
    EXPECT_TRUE(aRoot.value("mountLabel").toString().isEmpty());
    EXPECT_TRUE(aRoot.value("mountType").toString().isEmpty());
    EXPECT_EQ(aMaps.at(1).toMap().value("mountName").toString(), QString("Desktop"));
    EXPECT_EQ(aMaps.at(2).toMap().value("mountName").toString(), QString("Documents"));
    EXPECT_EQ(aMaps.at(3).toMap().value("mountName").toString(), QString("Downloads"));
    EXPECT_EQ(aMaps.at(3).toMap().value("mountPoint").toString(), aData.downloadStorage());

    const QStringList aShortcuts = aData.shortcurtStorageListInStr();
    ASSERT_EQ(aShortcuts.size(), 4);
    EXPECT_EQ(aShortcuts.at(0), QString("Desktop"));
    EXPECT_EQ(aShortcuts.at(2), QString("Downloads"));
    EXPECT_EQ(aShortcuts.at(3), aData.downloadStorage());

    QTemporaryDir aDir;
    ASSERT_TRUE(aDir.isValid());
    const QString aNested = aDir.filePath("a/b/c");
    EXPECT_TRUE(aData.mkPath(aNested));
    EXPECT_TRUE(aData.fileIsDir(aNested));
    EXPECT_TRUE(aData.mkPath(aNested)); // already there
    EXPECT_FALSE(aData.mkPath(""));
  }

  TEST(StorageDataTest, LogFileLiesInTheTemporaryFolderAndIsStable)
  {
    const QString aPath = QString::fromStdString(StorageData::logFilePath());
    EXPECT_EQ(QFileInfo(aPath).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(aPath).fileName(), QString("Kiso_%1.log").arg(OSD_Process().ProcessId()));
    EXPECT_EQ(StorageData::logFilePath(), aPath.toStdString());
  }
}
