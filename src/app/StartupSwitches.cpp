#include "app/StartupSwitches.h"

#include "viewer/OcctViewer.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <iostream>

namespace
{
  //! OCCT resource variables emptied at start-up, so that OCCT never reads
  //! resource files named by the environment and keeps its built-in defaults.
  const char* const THE_OCCT_RESOURCE_VARIABLES[] = {
    "CSF_ShadersDirectory", "CSF_SHMessage",    "CSF_XSMessage",       "CSF_StandardDefaults",
    "CSF_PluginDefaults",   "CSF_XCAFDefaults", "CSF_TObjDefaults",    "CSF_StandardLiteDefaults",
    "CSF_IGESDefaults",     "CSF_STEPDefaults", "CSF_XmlOcafResource", "CSF_MIGRATION_TYPES"};

  //! A plain stream printer writing to standard output. Subclasses (the log
  //! printer writes to its file, or to the console when the file fails) are
  //! not ours to remove.
  bool isConsolePrinter(const opencascade::handle<Message_Printer>& thePrinter)
  {
    if (thePrinter.IsNull() || thePrinter->DynamicType() != STANDARD_TYPE(Message_PrinterOStream))
    {
      return false;
    }
    const Message_PrinterOStream& aStreamPrinter = static_cast<const Message_PrinterOStream&>(*thePrinter);
    return &aStreamPrinter.GetStream() == &std::cout;
  }
}

bool StartupSwitches::Take(QStringList& theArgs, OcctViewer& theViewer)
{
  bool toCout = false;
  OcctGlCaps& aCaps = theViewer.glCaps;
  for (int anIndex = 0; anIndex < theArgs.size();)
  {
    const QString aSwitch = theArgs.at(anIndex).toLower();
    if (aSwitch == "--debug" || aSwitch == "--debuggl" || aSwitch == "--gldebug")
    {
      aCaps.toDebugGl = true;
    }
    else if (aSwitch == "--debugglsl" || aSwitch == "--glsldebug")
    {
      aCaps.toDebugGlsl = true;
    }
    else if (aSwitch == "--coregl" || aSwitch == "--glcore")
    {
      aCaps.isCoreProfile = true;
    }
    else if (aSwitch == "--compatgl" || aSwitch == "--glcompat")
    {
      aCaps.isCoreProfile = false;
    }
    else if (aSwitch == "--glffp")
    {
      aCaps.toUseFfp = true;
      aCaps.isCoreProfile = false;
    }
    else if (aSwitch == "--cout")
    {
      toCout = true;
    }
    else
    {
      ++anIndex;
      continue;
    }
    theArgs.removeAt(anIndex);
  }
  return toCout;
}

void StartupSwitches::InitEnvironment(const QString& theAppDir, OcctViewer& theViewer)
{
  const QString aResources = theAppDir + "/resources";
  if (QDir(aResources).exists())
  {
    const QString aTextures = aResources + "/Textures";
    theViewer.resourcesDir = TCollection_AsciiString(aResources.toUtf8().constData());
    qputenv("CSF_MDTVTexturesDirectory", QFile::encodeName(aTextures));
  }
  for (const char* aVariable : THE_OCCT_RESOURCE_VARIABLES)
  {
    qputenv(aVariable, QByteArray(""));
  }
}

void StartupSwitches::SetConsoleOutput(bool theToPrint)
{
  const opencascade::handle<Message_Messenger>& aMessenger = Message::DefaultMessenger();
  Message_SequenceOfPrinters& aPrinters = aMessenger->ChangePrinters();
  bool hasOne = false;
  for (Message_SequenceOfPrinters::Iterator anIter(aPrinters); anIter.More();)
  {
    if (isConsolePrinter(anIter.Value()) && (!theToPrint || hasOne))
    {
      aPrinters.Remove(anIter);
      continue;
    }
    if (isConsolePrinter(anIter.Value()))
    {
      anIter.Value()->SetTraceLevel(Message_Info);
      hasOne = true;
    }
    anIter.Next();
  }
  if (theToPrint && !hasOne)
  {
    aMessenger->AddPrinter(new Message_PrinterOStream(Message_Info));
  }
}
