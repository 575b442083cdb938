#include "product/FileAssociation.h"

#include "common/RecordingPrinter.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "import/FileFormatTable.h"
#include "import/FileFormatTools.h"
#include "models/OptionListModel.h"
#include "services/PersistentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& theText, std::ostream* theStream)
{
  *theStream << '"' << theText.toStdString() << '"';
}
inline void PrintTo(const QByteArray& theText, std::ostream* theStream)
{
  *theStream << '"' << theText.toStdString() << '"';
}
QT_END_NAMESPACE

// The association in private data and configuration folders, checked with
// the desktop's own tools (xdg-mime, gio, desktop-file-validate).
namespace
{
  const QStringList THE_TYPES{"model/x-brep", "model/step",  "model/iges",      "model/jt",         "model/stl",
                              "model/obj",    "model/x-ply", "model/gltf+json", "model/gltf-binary"};
  const char* const THE_ID = "Velmora.Viewer.1.desktop";

  QByteArray readFile(const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  }

  void writeFile(const QString& thePath, const QByteArray& theBytes, QFileDevice::Permissions thePerms = {})
  {
    QDir().mkpath(QFileInfo(thePath).absolutePath());
    QFile aFile(thePath);
    ASSERT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    aFile.write(theBytes);
    aFile.close();
    if (thePerms != QFileDevice::Permissions())
    {
      aFile.setPermissions(thePerms);
    }
  }

  ino_t inodeOf(const QString& thePath)
  {
    struct stat aStat
    {
    };
    return ::stat(QFile::encodeName(thePath).constData(), &aStat) == 0 ? aStat.st_ino : 0;
  }

  //! The product option page with the one option the association switches.
  class AssociationOptions : public OptionListModel
  {
  public:
    explicit AssociationOptions(PersistentSettings* theSettings)
    : OptionListModel(theSettings)
    {
      addSwitch(PersistentSettings::Storage_Local, "toAssociateFileTypes", "Associate file types", false);
    }
  };

  class FileAssociationTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myRoot = TestFolders::NewFolder("assoc");
      myAssociation.setDataHome(myRoot + "/data");
      myAssociation.setConfigHome(myRoot + "/config");
      // A program of our own to stand for the viewer: launching records its arguments.
      myApp = makeProgram(myRoot + "/bin/vmxviewer");
      // A competing program that claims every type and is the default of STL.
      writeFile(myRoot + "/data/applications/competitor.desktop",
                "[Desktop Entry]\nType=Application\nName=Competitor\nExec=/bin/true %f\nMimeType="
                  + THE_TYPES.join(';').toUtf8() + ";\n");
      writeFile(myAssociation.mimeAppsPath(),
                "# kept as it is\n[Added Associations]\nmodel/stl=competitor.desktop;\n\n"
                "[Default Applications]\nmodel/stl=competitor.desktop;\ntext/plain=competitor.desktop;\n");
    }

    QString makeProgram(const QString& thePath)
    {
      writeFile(thePath,
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/launched.txt\"\n",
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      return thePath;
    }

    //! The environment of the desktop tools: our folders, the system's MIME database.
    QProcessEnvironment environment() const
    {
      QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
      anEnv.insert("XDG_DATA_HOME", myRoot + "/data");
      anEnv.insert("XDG_CONFIG_HOME", myRoot + "/config");
      anEnv.insert("XDG_DATA_DIRS", "/usr/share");
      anEnv.insert("XDG_CONFIG_DIRS", myRoot + "/etc");
      anEnv.remove("XDG_CURRENT_DESKTOP");
      anEnv.remove("DISPLAY");
      return anEnv;
    }

    //! Runs a desktop tool; its standard output, trimmed.
    QString run(const QString& theProgram, const QStringList& theArgs) const
    {
      const QString aPath = QStandardPaths::findExecutable(theProgram);
      EXPECT_FALSE(aPath.isEmpty()) << theProgram.toStdString() << " is not installed";
      QProcess aProcess;
      aProcess.setProcessEnvironment(environment());
      aProcess.start(aPath, theArgs);
      EXPECT_TRUE(aProcess.waitForFinished(TestWaits::Ms(30000)));
      return QString::fromUtf8(aProcess.readAllStandardOutput()).trimmed();
    }

    std::vector<std::string> infos(const TestKit::ScopedPrinter& thePrinter) const
    {
      return thePrinter->Texts(Message_Info);
    }

    static std::vector<std::string> perExtension(const char* thePrefix, const char* theSuffix = "")
    {
      std::vector<std::string> aTexts;
      for (const FileAssociation::FileType& aType : FileAssociation::FileTypes())
      {
        aTexts.push_back(std::string(thePrefix) + aType.extension + theSuffix);
      }
      return aTexts;
    }

    QString myRoot;
    QString myApp;
    FileAssociation myAssociation;
  };
}

TEST_F(FileAssociationTest, AssociatingMakesUsTheDefaultOfEveryTypeBesideACompetitor)
{
  TestKit::ScopedPrinter aPrinter;
  myAssociation.setApplicationPath(myApp, true);
  EXPECT_FALSE(myAssociation.isQuestionPending());
  myAssociation.associateFileTypes(true);
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  EXPECT_EQ(infos(aPrinter), perExtension("Restored association for extension: "));

  for (const QString& aType : THE_TYPES)
  {
    EXPECT_EQ(run("xdg-mime", {"query", "default", aType}), THE_ID) << aType.toStdString();
    EXPECT_TRUE(run("gio", {"mime", aType}).startsWith(QString("Default application for “%1”: %2").arg(aType, THE_ID)))
      << aType.toStdString();
  }
  EXPECT_EQ(run("desktop-file-validate", {myAssociation.desktopFilePath()}), QString());

  // The types the shared database lacks come from our package.
  const struct
  {
    const char* name;
    const char* type;
  } aFiles[] = {{"a.step", "model/step"},      {"b.STP", "model/step"},    {"c.jt", "model/jt"},
                {"d.ply", "model/x-ply"},      {"e.stl", "model/stl"},     {"f.iges", "model/iges"},
                {"g.gltf", "model/gltf+json"}, {"h.brep", "model/x-brep"}, {"i.glb", "model/gltf-binary"},
                {"j.stlb", "model/stl"}};
  for (const auto& aFile : aFiles)
  {
    const QString aPath = myRoot + "/models/" + aFile.name;
    writeFile(aPath, "x");
    EXPECT_TRUE(run("gio", {"info", "-a", "standard::content-type", aPath})
                  .contains(QString("standard::content-type: ") + aFile.type))
      << aFile.name;
  }

  // Opening a model the desktop way starts the viewer on it.
  const QString aModel = myRoot + "/models/e.stl";
  run("gio", {"open", aModel});
  const QString aLaunched = QFileInfo(myApp).absolutePath() + "/launched.txt";
  for (int anIter = 0; anIter < 100 && !QFileInfo::exists(aLaunched); ++anIter)
  {
    QProcess::execute("sleep", {"0.05"});
  }
  EXPECT_EQ(readFile(aLaunched), aModel.toUtf8() + "\n");

  // Other lines of the defaults file stay as they were; the competitor follows us.
  EXPECT_TRUE(readFile(myAssociation.mimeAppsPath())
                .startsWith("# kept as it is\n[Added Associations]\nmodel/stl=competitor.desktop;\n\n"
                            "[Default Applications]\nmodel/stl=Velmora.Viewer.1.desktop;competitor.desktop;\n"
                            "text/plain=competitor.desktop;\n"));
}

TEST_F(FileAssociationTest, AssociatingAgainFindsEverythingInPlaceAndWritesNothing)
{
  myAssociation.setApplicationPath(myApp, true);
  myAssociation.associateFileTypes(true);
  const QString aFiles[] = {myAssociation.desktopFilePath(), myAssociation.mimePackagePath(),
                            myAssociation.mimeAppsPath(), myRoot + "/data/mime/mime.cache"};
  std::vector<ino_t> anInodes;
  for (const QString& aFile : aFiles)
  {
    anInodes.push_back(inodeOf(aFile));
    EXPECT_NE(anInodes.back(), ino_t(0)) << aFile.toStdString();
  }

  TestKit::ScopedPrinter aPrinter;
  myAssociation.associateFileTypes(true);
  EXPECT_EQ(infos(aPrinter), perExtension("Extension ", " already associated!"));
  for (size_t anIndex = 0; anIndex < anInodes.size(); ++anIndex)
  {
    EXPECT_EQ(inodeOf(aFiles[anIndex]), anInodes[anIndex]) << aFiles[anIndex].toStdString();
  }

  // Another program made default of one type: that type is restored, the rest stays.
  run("xdg-mime", {"default", "competitor.desktop", "model/obj"});
  TestKit::ScopedPrinter aSecond;
  myAssociation.associateFileTypes(true);
  const std::vector<std::string> aTexts = infos(aSecond);
  EXPECT_EQ(std::count(aTexts.begin(), aTexts.end(), "Restored association for extension: .obj"), 1);
  EXPECT_EQ(std::count_if(aTexts.begin(), aTexts.end(),
                          [](const std::string& theText) { return theText.find("already") != std::string::npos; }),
            FileAssociation::FileTypes().size() - 1);
  EXPECT_EQ(run("xdg-mime", {"query", "default", "model/obj"}), THE_ID);
}

TEST_F(FileAssociationTest, RemovingTakesOnlyOurEntries)
{
  myAssociation.setApplicationPath(myApp, true);
  myAssociation.associateFileTypes(true);
  TestKit::ScopedPrinter aPrinter;
  myAssociation.associateFileTypes(false);
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  EXPECT_EQ(infos(aPrinter), perExtension("Removed association for extension: "));
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));
  EXPECT_FALSE(QFileInfo::exists(myAssociation.mimePackagePath()));
  EXPECT_EQ(readFile(myAssociation.mimeAppsPath()),
            "# kept as it is\n[Added Associations]\nmodel/stl=competitor.desktop;\n\n"
            "[Default Applications]\nmodel/stl=competitor.desktop;\ntext/plain=competitor.desktop;\n");
  EXPECT_EQ(run("xdg-mime", {"query", "default", "model/stl"}), "competitor.desktop");
}

TEST_F(FileAssociationTest, TheQuestionIsAskedOnceAndYesSwitchesTheOptionOn)
{
  PersistentSettings aSettings("Velmora", "FileAssociationTest", myRoot + "/nowhere");
  AssociationOptions anOptions(&aSettings);
  myAssociation.setSettings(&aSettings);
  myAssociation.setOptionModel(&anOptions);
  QObject::connect(&anOptions, &OptionListModel::optionChanged,
                   [this](const QString& theId, const QVariant& theValue)
                   {
                     if (theId == FileAssociation::OptionId())
                     {
                       myAssociation.onOptionChanged(theValue.toBool());
                     }
                   });
  int anAsked = 0;
  myAssociation.setQuestion(
    [&anAsked]()
    {
      ++anAsked;
      return true;
    });

  TestKit::ScopedPrinter aPrinter;
  myAssociation.setApplicationPath(myApp, false);
  EXPECT_EQ(anAsked, 1);
  EXPECT_FALSE(myAssociation.isQuestionPending());
  EXPECT_TRUE(aSettings.value(PersistentSettings::Storage_Local, "toAssociateFileTypes", false).toBool());
  EXPECT_TRUE(anOptions.getOptionValue("toAssociateFileTypes").toBool());
  // The option's own change notice did not associate a second time.
  EXPECT_EQ(infos(aPrinter), perExtension("Restored association for extension: "));
  EXPECT_EQ(run("xdg-mime", {"query", "default", "model/step"}), THE_ID);

  // Switching the option later applies at once, without asking.
  anOptions.setOptionValue("toAssociateFileTypes", false);
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));
  anOptions.setOptionValue("toAssociateFileTypes", true);
  EXPECT_TRUE(QFileInfo::exists(myAssociation.desktopFilePath()));
  myAssociation.setApplicationPath(myApp, false);
  EXPECT_EQ(anAsked, 1);
}

TEST_F(FileAssociationTest, NoLeavesTheOptionOffAndTheCompetitorInPlace)
{
  int anAsked = 0;
  myAssociation.setQuestion(
    [&anAsked]()
    {
      ++anAsked;
      return false;
    });
  const QByteArray aBefore = readFile(myAssociation.mimeAppsPath());
  myAssociation.setApplicationPath(myApp, false);
  EXPECT_EQ(anAsked, 1);
  EXPECT_EQ(readFile(myAssociation.mimeAppsPath()), aBefore);
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));
  // Later switches apply.
  myAssociation.onOptionChanged(true);
  EXPECT_EQ(run("xdg-mime", {"query", "default", "model/stl"}), THE_ID);
}

TEST_F(FileAssociationTest, OptionOnAtStartAsksNothingWritesNothingAndLaterSwitchesApply)
{
  int anAsked = 0;
  myAssociation.setQuestion(
    [&anAsked]()
    {
      ++anAsked;
      return true;
    });
  myAssociation.onOptionChanged(true); // the start-up pass over the options: still pending
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));
  myAssociation.setApplicationPath(myApp, true);
  EXPECT_EQ(anAsked, 0);
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));

  myAssociation.onOptionChanged(true);
  EXPECT_TRUE(QFileInfo::exists(myAssociation.desktopFilePath()));
  myAssociation.onOptionChanged(false);
  EXPECT_FALSE(QFileInfo::exists(myAssociation.desktopFilePath()));
  EXPECT_EQ(anAsked, 0);
}

TEST_F(FileAssociationTest, AnUnwritableFolderIsAFailureAndNothingIsClaimed)
{
  // A file where the folder of desktop files belongs: not writable, even for root.
  QDir(myRoot + "/data/applications").removeRecursively();
  writeFile(myRoot + "/data/applications", "in the way");
  TestKit::ScopedPrinter aPrinter;
  myAssociation.setApplicationPath(myApp, true);
  myAssociation.associateFileTypes(true);
  EXPECT_EQ(aPrinter->Texts(Message_Fail),
            std::vector<std::string>{"Error: Unable to write file association '" + myRoot.toStdString()
                                     + "/data/applications/Velmora.Viewer.1.desktop'!"});
  EXPECT_TRUE(infos(aPrinter).empty());
  EXPECT_FALSE(readFile(myAssociation.mimeAppsPath()).contains(THE_ID));
}

TEST_F(FileAssociationTest, ApplicationPathsThatNeedQuotingStillLaunch)
{
  // gio unquotes Exec as desktop entries define it; xdg-mime takes its first word
  // as it stands and would pass on any file listing the type.
  for (const QString& aFolder :
       {QString("my app"), QString("quo\"te"), QString("do$llar"), QString("back\\slash"), QString("tick`s")})
  {
    const QString anApp = makeProgram(myRoot + "/" + aFolder + "/vmx viewer");
    myAssociation.setApplicationPath(anApp, true);
    myAssociation.associateFileTypes(true);
    EXPECT_TRUE(run("gio", {"mime", "model/stl"}).startsWith(QString("Default application for “model/stl”: ") + THE_ID))
      << aFolder.toStdString();
    const QString aModel = myRoot + "/models/it's a.stl";
    writeFile(aModel, "solid a\nendsolid a\n");
    const QString aLaunched = QFileInfo(anApp).absolutePath() + "/launched.txt";
    run("gio", {"open", aModel});
    for (int anIter = 0; anIter < 100 && !QFileInfo::exists(aLaunched); ++anIter)
    {
      QProcess::execute("sleep", {"0.05"});
    }
    EXPECT_EQ(readFile(aLaunched), aModel.toUtf8() + "\n") << aFolder.toStdString();
  }
}

TEST(FileAssociationExec, ThePathIsQuotedOnlyWhenNeededAndEscaped)
{
  const struct
  {
    const char* path;
    const char* exec;
  } aCases[] = {
    {"/opt/vmx/vmxviewer", "/opt/vmx/vmxviewer %f"}, {"/opt/my app/vmxviewer", "\"/opt/my app/vmxviewer\" %f"},
    {"/opt/a\"b/vmx", "\"/opt/a\\\\\"b/vmx\" %f"},   {"/opt/$x/vmx", "\"/opt/\\\\$x/vmx\" %f"},
    {"/opt/a\\b/vmx", "\"/opt/a\\\\\\\\b/vmx\" %f"}, {"/opt/100%/vmx", "/opt/100%%/vmx %f"},
    {"/opt/1 0%/vmx", "\"/opt/1 0%%/vmx\" %f"}};
  for (const auto& aCase : aCases)
  {
    EXPECT_EQ(FileAssociation::ExecValue(aCase.path), aCase.exec) << aCase.path;
  }
}

TEST(FileAssociationDefaults, OnlyTheDefaultLinesOfOurTypesChange)
{
  const QString anId = THE_ID;
  const QStringList aTypes{"model/stl", "model/obj"};
  const struct
  {
    const char* name;
    QByteArray before;
    QByteArray set;     //!< after setting
    QByteArray removed; //!< after removing from "set"
  } aCases[] = {
    {"Empty", "", "[Default Applications]\nmodel/stl=" + anId.toUtf8() + ";\nmodel/obj=" + anId.toUtf8() + ";\n",
     "[Default Applications]\n"},
    {"OtherGroupsAndComments",
     "# c\n[Added Associations]\nmodel/stl=x.desktop;\n[Default Applications]\n# "
     "c2\nmodel/stl=x.desktop;y.desktop;\n\n[Removed Associations]\nmodel/obj=z.desktop;\n",
     "# c\n[Added Associations]\nmodel/stl=x.desktop;\n[Default Applications]\n# "
     "c2\nmodel/stl=Velmora.Viewer.1.desktop;x.desktop;y.desktop;\nmodel/obj=Velmora.Viewer.1.desktop;\n\n[Removed "
     "Associations]\nmodel/obj=z.desktop;\n",
     "# c\n[Added Associations]\nmodel/stl=x.desktop;\n[Default Applications]\n# "
     "c2\nmodel/stl=x.desktop;y.desktop;\n\n[Removed Associations]\nmodel/obj=z.desktop;\n"},
    {"CrLfAndNoFinalLineEnd",
     "[Default Applications]\r\ntext/plain=a.desktop;\r\nmodel/obj=a.desktop;Velmora.Viewer.1.desktop",
     "[Default "
     "Applications]\r\ntext/plain=a.desktop;\r\nmodel/obj=Velmora.Viewer.1.desktop;a.desktop;\r\nmodel/"
     "stl=Velmora.Viewer.1.desktop;\r\n",
     "[Default Applications]\r\ntext/plain=a.desktop;\r\nmodel/obj=a.desktop;\r\n"},
    {"OnlyOursLastWithoutLineEnd", "[Default Applications]\nmodel/stl=x.desktop;\nmodel/obj=Velmora.Viewer.1.desktop;",
     "[Default Applications]\nmodel/stl=Velmora.Viewer.1.desktop;x.desktop;\nmodel/obj=Velmora.Viewer.1.desktop;",
     "[Default Applications]\nmodel/stl=x.desktop;\n"},
    {"NoDefaultsGroup", "[Added Associations]\nmodel/stl=x.desktop;\n",
     "[Added Associations]\nmodel/stl=x.desktop;\n\n[Default "
     "Applications]\nmodel/stl=Velmora.Viewer.1.desktop;\nmodel/obj=Velmora.Viewer.1.desktop;\n",
     "[Added Associations]\nmodel/stl=x.desktop;\n\n[Default Applications]\n"},
    {"AlreadyFirst",
     "[Default Applications]\nmodel/stl = Velmora.Viewer.1.desktop ; b.desktop\nmodel/obj=Velmora.Viewer.1.desktop;\n",
     "[Default Applications]\nmodel/stl = Velmora.Viewer.1.desktop ; b.desktop\nmodel/obj=Velmora.Viewer.1.desktop;\n",
     "[Default Applications]\nmodel/stl=b.desktop;\n"}};
  for (const auto& aCase : aCases)
  {
    const QByteArray aSet = FileAssociation::EditDefaults(aCase.before, aTypes, anId, true);
    EXPECT_EQ(aSet, aCase.set) << aCase.name;
    EXPECT_EQ(FileAssociation::DefaultOf(aSet, "model/stl"), anId) << aCase.name;
    EXPECT_EQ(FileAssociation::EditDefaults(aSet, aTypes, anId, false), aCase.removed) << aCase.name;
    // Removing what was never there changes nothing.
    EXPECT_EQ(FileAssociation::EditDefaults(aCase.removed, aTypes, anId, false), aCase.removed) << aCase.name;
  }
}

// The association claims what the open dialog offers, from the same table,
// but for extensions the shared database gives to other kinds of file.
TEST(FileAssociationTypes, EveryOfferedExtensionHasItsType)
{
  std::vector<std::string> anOffered;
  for (const std::string& aPattern : FileFormatTable::OpenDialogPatterns())
  {
    const std::string anExt = aPattern.substr(1);
    if (QString::fromStdString(anExt).toLower().toStdString() == anExt && anExt != ".rle")
    {
      anOffered.push_back(anExt);
    }
  }
  std::vector<std::string> aClaimed;
  for (const FileAssociation::FileType& aType : FileAssociation::FileTypes())
  {
    aClaimed.push_back(aType.extension);
    const FileFormatRow* aRow =
      FileFormatTable::Find(FileFormatTools::DetectByExtension((std::string("m") + aType.extension).c_str()));
    ASSERT_NE(nullptr, aRow) << aType.extension;
    // glb is detected as glTF but has a type of its own
    EXPECT_TRUE(std::string(aType.mimeType) == (aRow->MimeType != nullptr ? aRow->MimeType : "")
                || std::string(aType.extension) == ".glb")
      << aType.extension;
  }
  EXPECT_EQ(anOffered, aClaimed);
  EXPECT_TRUE(FileAssociation::MimePackage().contains("<glob pattern=\"*.brep\"/>"));
  EXPECT_FALSE(FileAssociation::MimePackage().contains("*.rle"));
}
